#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace lotus {
namespace {

float Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Half the length of the box's shadow on an axis (scaled by that axis's length, as the distance it
// is compared with is).
float Radius(const WorldShape& box, const Vector3& axis) {
  return box.half.x * std::fabs(Dot(box.axes[0], axis)) + box.half.y * std::fabs(Dot(box.axes[1], axis)) +
         box.half.z * std::fabs(Dot(box.axes[2], axis));
}

bool Separates(const Vector3& axis, const WorldShape& a, const WorldShape& b, const Vector3& offset) {
  return std::fabs(Dot(offset, axis)) > Radius(a, axis) + Radius(b, axis);
}

// Edge-cross axes of nearly parallel edges are close to zero and carry only rounding noise; the
// face axes already decide those cases.
constexpr float kDegenerateAxis = 1e-6f;

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  const Vector3 offset = b.center - a.center;
  for (int i = 0; i < 3; ++i) {
    if (Separates(a.axes[i], a, b, offset)) return false;
    if (Separates(b.axes[i], a, b, offset)) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vector3 axis = Cross(a.axes[i], b.axes[j]);
      if (axis.SqrMagnitude() < kDegenerateAxis) continue;
      if (Separates(axis, a, b, offset)) return false;
    }
  return true;
}

bool SphereMeets(const WorldShape& sphere, const WorldShape& other) {
  const Vector3 nearest = ClosestPoint(other, sphere.center);
  return (nearest - sphere.center).SqrMagnitude() <= sphere.radius * sphere.radius;
}

}  // namespace

Vector3 ClosestPoint(const WorldShape& shape, const Vector3& p) {
  if (shape.kind == WorldShape::Kind::Sphere) {
    const Vector3 d = p - shape.center;
    const float len = d.Magnitude();
    if (len <= shape.radius) return p;
    return shape.center + d * (shape.radius / len);
  }
  const Vector3 d = p - shape.center;
  Vector3 out = shape.center;
  for (int i = 0; i < 3; ++i) {
    const float h = Component(shape.half, i);
    const float along = std::max(-h, std::min(h, Dot(d, shape.axes[i])));
    out += shape.axes[i] * along;
  }
  return out;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.kind == WorldShape::Kind::Sphere) return SphereMeets(a, b);
  if (b.kind == WorldShape::Kind::Sphere) return SphereMeets(b, a);
  return BoxesOverlap(a, b);
}

}  // namespace lotus

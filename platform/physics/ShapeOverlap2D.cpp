/*
 * Decides whether 2D shapes overlap or hold a point, with touching counted as a meeting. Overlaps
 * sends a pair with a circle to the closest-point test and two boxes to separating axes. The
 * projections are distances only if a box's axes have unit length.
 */
#include "platform/physics/ShapeOverlap2D.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace lotus {
namespace {

// Half the length of the box's shadow on the axis. An unrotated box with half sizes 2 and 1 gives
// 2 × 0.6 + 1 × 0.8 = 2 on the axis (0.6, 0.8).
float Radius(const WorldShape2D& box, const Vector2& axis) {
  return box.half.x * std::fabs(Dot(box.axes[0], axis)) + box.half.y * std::fabs(Dot(box.axes[1], axis));
}

bool BoxesOverlap(const WorldShape2D& a, const WorldShape2D& b) {
  const Vector2 offset = b.center - a.center;
  // In 2D the boxes' own axes are enough: if two boxes are apart, one of these four shows a gap.
  for (const Vector2& axis : {a.axes[0], a.axes[1], b.axes[0], b.axes[1]})
    if (std::fabs(Dot(offset, axis)) > Radius(a, axis) + Radius(b, axis)) return false;
  return true;
}

bool CircleMeets(const WorldShape2D& circle, const WorldShape2D& other) {
  return (ClosestPoint(other, circle.center) - circle.center).SqrMagnitude() <= circle.radius * circle.radius;
}

}  // namespace

Vector2 ClosestPoint(const WorldShape2D& shape, const Vector2& p) {
  const Vector2 d = p - shape.center;
  if (shape.kind == WorldShape2D::Kind::Circle) {
    const float len = d.Magnitude();
    if (len <= shape.radius) return p;
    return shape.center + d * (shape.radius / len);
  }
  // Clamps the point in the box's own frame: with half.x 2, a point 5 along the axis gives 2, and
  // one at 1.5 stays.
  const float x = std::max(-shape.half.x, std::min(shape.half.x, Dot(d, shape.axes[0])));
  const float y = std::max(-shape.half.y, std::min(shape.half.y, Dot(d, shape.axes[1])));
  return shape.center + shape.axes[0] * x + shape.axes[1] * y;
}

bool Overlaps(const WorldShape2D& a, const WorldShape2D& b) {
  if (a.kind == WorldShape2D::Kind::Circle) return CircleMeets(a, b);
  if (b.kind == WorldShape2D::Kind::Circle) return CircleMeets(b, a);
  return BoxesOverlap(a, b);
}

bool Contains(const WorldShape2D& shape, const Vector2& point) {
  const Vector2 d = point - shape.center;
  if (shape.kind == WorldShape2D::Kind::Circle) return d.SqrMagnitude() <= shape.radius * shape.radius;
  return std::fabs(Dot(d, shape.axes[0])) <= shape.half.x && std::fabs(Dot(d, shape.axes[1])) <= shape.half.y;
}

}  // namespace lotus

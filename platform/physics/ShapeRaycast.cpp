#include "platform/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/physics/Finite.h"

namespace lotus {
namespace {

// Below this a direction component counts as parallel to the slab; its reciprocal could overflow
// to infinity and turn a zero distance into NaN.
constexpr float kParallel = 1e-30f;

float Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Slab method in the box's own frame; rotation keeps lengths, so local distances are world ones.
bool RaycastBox(const Ray& ray, const WorldShape& box, float maxDistance, ShapeHit& hit) {
  const Vector3 rel = ray.origin - box.center;
  float o[3], d[3], h[3];
  for (int i = 0; i < 3; ++i) {
    o[i] = Dot(rel, box.axes[i]);
    d[i] = Dot(ray.direction, box.axes[i]);
    h[i] = Component(box.half, i);
  }
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const float t1 = (-h[i] - o[i]) / d[i];
    const float t2 = (h[i] - o[i]) / d[i];
    const float nearT = std::min(t1, t2);
    const float farT = std::max(t1, t2);
    if (nearT > enter) {
      enter = nearT;
      axis = i;
      side = d[i] > 0 ? -1.0f : 1.0f;
    }
    exit = std::min(exit, farT);
  }
  // An origin inside (or past) the box enters it behind itself: enter < 0, no hit.
  if (axis < 0 || enter > exit || enter < 0 || enter > maxDistance) return false;
  hit.distance = enter;
  hit.normal = box.axes[axis] * side;
  return true;
}

bool RaycastSphere(const Ray& ray, const WorldShape& sphere, float maxDistance, ShapeHit& hit) {
  const Vector3 m = ray.origin - sphere.center;
  const float b = Dot(m, ray.direction);
  const float c = Dot(m, m) - sphere.radius * sphere.radius;
  if (c < 0 || b > 0) return false;  // inside, or outside and heading away
  const float disc = b * b - c;
  if (disc < 0) return false;
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  hit.distance = t;
  hit.normal = (ray.GetPoint(t) - sphere.center).Normalized();
  return true;
}

}  // namespace

bool RaycastShape(const Ray& ray, const WorldShape& shape, float maxDistance, ShapeHit& hit) {
  if (shape.kind == WorldShape::Kind::Sphere) return RaycastSphere(ray, shape, maxDistance, hit);
  return RaycastBox(ray, shape, maxDistance, hit);
}

bool UsableRay(const Ray& ray, float maxDistance, std::string_view caller, Ray& out) {
  if (!IsFinite(ray.origin)) {
    Log::Warning(Cat(caller, ": the ray's origin is not a number; it hits nothing"));
    return false;
  }
  const Vector3 direction = IsFinite(ray.direction) ? ray.direction.Normalized() : Vector3::Zero();
  if (direction == Vector3::Zero()) {
    Log::Warning(Cat(caller, ": the ray has no direction (zero or not a number); it hits nothing"));
    return false;
  }
  if (std::isnan(maxDistance) || maxDistance <= 0) {
    Log::Warning(Cat(caller, ": a ray of length ", maxDistance, " hits nothing"));
    return false;
  }
  out.origin = ray.origin;
  out.direction = direction;
  return true;
}

}  // namespace lotus

/*
 * Builds oriented boxes from a centre, axes and full size, and encloses a placed box or sphere in
 * an axis-aligned box for the cheap overlap test.
 */
#include "platform/physics/WorldShape.h"

#include <cmath>

#include "platform/physics/Finite.h"
#include "platform/physics/WorldPose.h"

namespace lotus {

WorldShape WorldShape::Box(const Vector3& center, const Vector3 axes[3], const Vector3& size) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = center;
  for (int i = 0; i < 3; ++i) s.axes[i] = axes[i];
  s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  return s;
}

WorldShape WorldShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& size) {
  Vector3 axes[3];
  RotationAxes(rotation, axes);
  return Box(center, axes, size);
}

Bounds WorldShape::bounds() const {
  if (kind == Kind::Sphere) return BoundsFromExtents(center, {radius, radius, radius});
  Vector3 e;
  for (int i = 0; i < 3; ++i) {
    const float h = i == 0 ? half.x : i == 1 ? half.y : half.z;
    // Each half extent adds its reach along world x, y and z: half extents of 1 turned 45° about z
    // give e.x = 0.707 + 0.707, about 1.41.
    e.x += std::fabs(axes[i].x) * h;
    e.y += std::fabs(axes[i].y) * h;
    e.z += std::fabs(axes[i].z) * h;
  }
  return BoundsFromExtents(center, e);
}

}  // namespace lotus

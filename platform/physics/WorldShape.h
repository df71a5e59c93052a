#pragma once
// A 3D collider's shape placed in the world: an oriented box or a sphere. Scale is already applied,
// so the box's axes are unit length and its half extents are world lengths.
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/physics/BoundsOverlap.h"
#include "platform/physics/Finite.h"

namespace lotus {

struct WorldShape {
  enum class Kind { Box, Sphere };

  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: local x, y, z in world
  Vector3 half;                                                              // box: half extents, >= 0
  float radius = 0;                                                          // sphere: >= 0

  // Negative sizes are taken by their magnitude, as a mirrored box occupies the same space.
  // `axes` are the box's turned x, y, z (unit).
  static WorldShape Box(const Vector3& center, const Vector3 axes[3], const Vector3& size);
  static WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& size);
  static WorldShape Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
  }

  Bounds bounds() const;
  // Inline with the two below: every query asks them of every collider it visits.
  bool finite() const {
    if (!IsFinite(center)) return false;
    if (kind == Kind::Sphere) return std::isfinite(radius);
    return IsFinite(half) && IsFinite(axes[0]) && IsFinite(axes[1]) && IsFinite(axes[2]);
  }
  // No extent in any direction: a point, which no ray or shape can meet reliably. A box that is
  // flat along one or two axes (a label's quad, a ground plane) is not empty.
  bool empty() const {
    if (kind == Kind::Sphere) return radius == 0.0f;
    return half.x == 0.0f && half.y == 0.0f && half.z == 0.0f;
  }
};

}  // namespace lotus

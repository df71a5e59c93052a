#pragma once
// Physics' use of the module's Bounds (platform/render/Bounds.h): made from half extents, which is
// what shapes know, and tested for overlap, the cheap rejection before an exact shape test.
#include "platform/render/Bounds.h"

namespace lotus {

inline Bounds BoundsFromExtents(const Vector3& center, const Vector3& extents) {
  Bounds b;
  b.center = center;
  b.extents = extents;
  return b;
}

// Touching faces count, so that a flat collider (zero extent on one axis) still overlaps.
inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
  const Vector3 a0 = a.min(), a1 = a.max(), b0 = b.min(), b1 = b.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

}  // namespace lotus

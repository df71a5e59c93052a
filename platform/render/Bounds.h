#pragma once
// An axis-aligned box in world or local space, as centre and half-size.
#include <cmath>

#include "platform/core/Vector.h"

namespace lotus {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size; never negative

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
    Bounds b;
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
  }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool finite() const {
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z) &&
           std::isfinite(extents.x) && std::isfinite(extents.y) && std::isfinite(extents.z);
  }
};

// Grows a min/max pair to take in p; start with lo = +inf, hi = -inf.
inline void Encapsulate(Vector3& lo, Vector3& hi, const Vector3& p) {
  lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
  hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
}

}  // namespace lotus

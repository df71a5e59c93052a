#pragma once
// Whether every component of a vector is an ordinary number: NaN and infinity poison every later
// comparison, so physics checks its inputs with this before using them.
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

inline bool IsFinite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace lotus

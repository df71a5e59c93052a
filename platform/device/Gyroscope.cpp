/*
 * Checks attitude and rotation rate before storing them, so a refused reading leaves the previous
 * one in place.
 */
#include "platform/device/Gyroscope.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {

Gyroscope& Gyroscope::Current() { return Engine::Current().Service<Gyroscope>(); }

void Gyroscope::SetAttitude(const Quaternion& q) {
  // This is the squared length: one NaN or infinite component makes it non-finite, and the limit
  // below corresponds to a length of 1e-6.
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!std::isfinite(norm) || norm < 1e-12f) {
    Log::Warning(Cat("gyroscope attitude (", q.x, ", ", q.y, ", ", q.z, ", ", q.w, ") refused"));
    return;
  }
  attitude_ = q.Normalized();
}

void Gyroscope::SetRotationRate(const Vector3& r) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) {
    Log::Warning(Cat("gyroscope rotation rate (", r.x, ", ", r.y, ", ", r.z, ") refused"));
    return;
  }
  rotationRate_ = r;
}

}  // namespace lotus

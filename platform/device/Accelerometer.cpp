#include "platform/device/Accelerometer.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/engine/Engine.h"

namespace lotus {

Accelerometer& Accelerometer::Current() { return Engine::Current().Service<Accelerometer>(); }

void Accelerometer::SetAcceleration(const Vector3& g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Log::Warning(Cat("acceleration (", g.x, ", ", g.y, ", ", g.z, ") refused"));
    return;
  }
  acceleration_ = g;
}

Vector3 GravityFromAttitude(const Quaternion& attitude) {
  // The attitude takes the phone's frame to the world's (z up), so its inverse takes world down back.
  return Inverse(attitude.Normalized()) * Vector3(0.0f, 0.0f, -1.0f);
}

}  // namespace lotus

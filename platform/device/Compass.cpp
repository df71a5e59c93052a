/*
 * Keeps the compass readings that components see, one Compass per engine as a service. Each setter
 * refuses NaN and infinity before storing, so one bad reading leaves the last good value standing.
 */
#include "platform/device/Compass.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {

Compass& Compass::Current() { return Engine::Current().Service<Compass>(); }

// fmod keeps the sign of its input, hence the added turn: -90 gives 270, and 725 gives 5.
float NormalizeHeading(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

void Compass::SetTrueHeading(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Warning(Cat("compass true heading ", degrees, " refused; it stays ", trueHeading_));
    return;
  }
  trueHeading_ = NormalizeHeading(degrees);
}

void Compass::SetMagneticHeading(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Warning(Cat("compass magnetic heading ", degrees, " refused; it stays ", magneticHeading_));
    return;
  }
  magneticHeading_ = NormalizeHeading(degrees);
}

void Compass::SetHeadingAccuracy(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Warning(Cat("compass heading accuracy ", degrees, " refused; it stays ", headingAccuracy_));
    return;
  }
  headingAccuracy_ = degrees;
}

}  // namespace lotus

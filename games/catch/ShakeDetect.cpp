/*
 * Tests every frame how far the accelerometer reading stands from its smoothed value; Start has to
 * set the threshold and the first smoothed value before that.
 */
#include "games/catch/ShakeDetect.h"

#include "games/catch/CatchSceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/device/Accelerometer.h"

namespace lotus {

void ShakeDetect::Start() {
  mCatchSceneManager = Ref<CatchSceneManager>(engine().FindObjectOfType<CatchSceneManager>());
  // Squared (2 becomes 4) to match SqrMagnitude without a square root.
  shakeDetectionThreshold *= shakeDetectionThreshold;
  lowPassValue = Accelerometer::Current().acceleration();
}

void ShakeDetect::Update() {
  acceleration = Accelerometer::Current().acceleration();
  // Moves one sixtieth of the way per frame, so a steady pull such as gravity cancels out.
  lowPassValue = Lerp(lowPassValue, acceleration, lowPassFilterFactor);
  deltaAcceleration = acceleration - lowPassValue;
  _isShaking = deltaAcceleration.SqrMagnitude() >= shakeDetectionThreshold;
  if (_isShaking) Log::Info(Cat("Shake event detected at time ", FormatFloat(static_cast<float>(Time::time()))));
}

}  // namespace lotus

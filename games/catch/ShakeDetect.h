#pragma once
// Notices shakes of the phone: the accelerometer reading is low-pass filtered, and a reading that
// differs from the filtered value by at least the threshold is a shake, logged. The catch game does
// not act on it.
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class CatchSceneManager;

class ShakeDetect : public Behaviour<ShakeDetect> {
 public:
  static constexpr float accelerometerUpdateInterval = 1.0f / 60;
  static constexpr float lowPassKernelWidthInSeconds = 1;

  float shakeDetectionThreshold = 2;  // in g; squared when the scene starts

  bool IsShaking() const { return _isShaking; }

  void Start() override;
  void Update() override;

 private:
  float lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
  Vector3 lowPassValue, acceleration, deltaAcceleration;
  bool _isShaking = false;
  Ref<CatchSceneManager> mCatchSceneManager;
};

}  // namespace lotus

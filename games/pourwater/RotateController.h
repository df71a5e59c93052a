#pragma once
// Whether the phone has been tipped over as if pouring: once armed, the roll of the gyroscope's
// attitude (about the phone's x axis: 90 degrees held upright, 0 lying face up) is measured every frame,
// and the first roll under 15 degrees is detected and disarms it.
#include "platform/core/Quaternion.h"
#include "platform/engine/Engine.h"

namespace lotus {

class RotateController : public Behaviour<RotateController> {
 public:
  static constexpr float kRollDetectedBelow = 15.0f;

  bool isGetGyro = false;
  float roll = 0;
  bool rollDetected = false;

  void Start() override;
  void Update() override;

  void StartGetGyro();
  // Degrees; a quaternion that is not finite gives NaN, which is never detected.
  static float Roll(const Quaternion& attitude);

  static void DeclareOperations(OperationTable& ops);
};

}  // namespace lotus

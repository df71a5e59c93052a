#pragma once
// Turns the camera by the gyroscope alone, for world-tracking scenes without the AR session and without
// the heading. CalibrateYAngle makes the way the phone points now count as the camera's starting yaw.
#include "platform/engine/Engine.h"

namespace lotus {

class GyroCam : public Behaviour<GyroCam> {
 public:
  float initialYAngle = 0;
  float appliedGyroYAngle = 0;
  float calibrationYAngle = 0;

  static void DeclareOperations(OperationTable& table);
  void CalibrateYAngle();

  void Start() override;
  void Update() override;
};

}  // namespace lotus

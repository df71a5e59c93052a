/*
 * Reads the gyroscope while armed and keeps the first low roll: Update disarms itself on it, and
 * rollDetected stays set until StartGetGyro arms again.
 */
#include "games/pourwater/RotateController.h"

#include <cmath>

#include "platform/device/Gyroscope.h"

namespace lotus {

void RotateController::Start() {
  isGetGyro = false;
  Gyroscope::Current().enabled = true;
}

void RotateController::StartGetGyro() {
  isGetGyro = true;
  rollDetected = false;
}

float RotateController::Roll(const Quaternion& q) {
  // A quarter turn about x has w and x near 0.7071, giving atan2(1, 0), or 90 degrees.
  return std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * 57.29578f;
}

void RotateController::Update() {
  if (!isGetGyro) return;
  roll = Roll(Gyroscope::Current().attitude());
  if (roll < kRollDetectedBelow) {
    rollDetected = true;
    isGetGyro = false;
  }
}

void RotateController::DeclareOperations(OperationTable& ops) { ops.Add("StartGetGyro", &RotateController::StartGetGyro); }

}  // namespace lotus

/*
 * Sets the camera's rotation afresh from the gyroscope each frame, then takes the calibration
 * offset off its yaw.
 */
#include "ar/GyroCam.h"

#include "platform/device/CameraAttitude.h"
#include "platform/device/Gyroscope.h"

namespace lotus {

void GyroCam::DeclareOperations(OperationTable& table) { table.Add("CalibrateYAngle", &GyroCam::CalibrateYAngle); }

// Uses the yaw from before correction, so repeated calls do not accumulate: applied 100, initial
// 30 stores 70.
void GyroCam::CalibrateYAngle() { calibrationYAngle = appliedGyroYAngle - initialYAngle; }

void GyroCam::Start() {
  Gyroscope::Current().enabled = true;
  initialYAngle = transform().eulerAngles().y;
}

void GyroCam::Update() {
  transform().SetRotation(CameraRotationFromAttitude(Gyroscope::Current().attitude()));
  appliedGyroYAngle = transform().eulerAngles().y;
  transform().Rotate(Vector3::Up(), -calibrationYAngle, Space::World);
}

}  // namespace lotus

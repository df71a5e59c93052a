/*
 * Rebuilds the rotation from the gyroscope each frame, then, if the heading is used, replaces its
 * yaw with one eased from the previous frame's yaw.
 */
#include "ar/GyroHeadingCamera.h"

#include "platform/device/CameraAttitude.h"
#include "platform/device/Compass.h"
#include "platform/device/Gyroscope.h"

namespace lotus {

float GyroHeadingCamera::ClampAngle(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}

void GyroHeadingCamera::Start() {
  Gyroscope::Current().enabled = true;
  Compass::Current().enabled = true;
  mAPI = Ref<APIBridge>(APIBridge::GetSingleton());
}

void GyroHeadingCamera::Update() {
  transform().SetRotation(CameraRotationFromAttitude(Gyroscope::Current().attitude()));
  if (!mUseHeading) return;
  if (!mUseAppHeading) mHeading = Compass::Current().trueHeading();
  else if (const APIBridge* api = mAPI.Get()) mHeading = api->heading;
  const float a = transform().eulerAngles().y;
  // 1000 marks "no previous frame"; any real yaw is below 360.
  if (mLastY > 500) mLastY = a;
  const float d = ClampAngle(mHeading - mLastY);
  // Subtracting a cancels the gyroscope's yaw. From 350 towards heading 10, the difference -340 is
  // clamped to 20, so the yaw becomes 355, going the short way through north.
  transform().Rotate(Vector3::Up(), mLastY + kFollowFactor * d - a, Space::World);
  mLastY = transform().eulerAngles().y;
}

}  // namespace lotus

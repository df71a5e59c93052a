/*
 * Each pose is rewritten as it arrives: the position passes through, while the rotation gains a
 * turn about the vertical axis that makes its yaw equal the current heading.
 */
#include "ar/ARCameraDriver.h"

#include <cmath>

#include "platform/device/Compass.h"

namespace lotus {

void ARCameraDriver::Start() { mAPI = Ref<APIBridge>(APIBridge::GetSingleton()); }

float ARCameraDriver::CurrentHeading() {
  if (useAppHeading) {
    const APIBridge* api = mAPI.Get();
    return api != nullptr ? api->heading : 0.0f;
  }
  Compass& compass = Compass::Current();
  if (!mEnableCompass) {
    compass.enabled = true;
    mEnableCompass = true;
  }
  return compass.trueHeading();
}

void ARCameraDriver::SetLocalTransform(const Vector3& newPosition, const Quaternion& newRotation, PoseDataFlags) {
  const float heading = CurrentHeading();
  const Vector3 f = newRotation * Vector3::Forward();
  const float poseYaw = std::atan2(f.x, f.z) * kRad2Deg;
  transform().SetLocalPosition(newPosition);
  // Multiplying on the left turns about the parent's up axis, which leaves pitch and roll alone:
  // heading 90 with pose yaw 30 gives a turn of 60.
  transform().SetLocalRotation(Quaternion::AngleAxis(heading - poseYaw, Vector3::Up()) * newRotation);
}

}  // namespace lotus

#pragma once
// The AR camera's pose driver in scenes that place things by compass bearing: it keeps the AR
// session's position, pitch and roll, and replaces the session's yaw (which is relative to wherever the
// phone pointed when the session started) by the heading, so that the scene's forward axis is north.
// The position stays in the session's own frame.
#include "bridge/APIBridge.h"
#include "platform/device/ARPoseDriver.h"

namespace lotus {

class ARCameraDriver : public Behaviour<ARCameraDriver, ARPoseDriver> {
 public:
  // The heading comes from the host (APIBridge.heading, 0 without a bridge) instead of the compass.
  bool useAppHeading = false;

  void Start() override;
  void SetLocalTransform(const Vector3& newPosition, const Quaternion& newRotation, PoseDataFlags poseFlags) override;

 private:
  float CurrentHeading();

  bool mEnableCompass = false;
  Ref<APIBridge> mAPI;
};

}  // namespace lotus

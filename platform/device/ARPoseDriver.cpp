/*
 * Update fetches the current AR camera pose and passes it to the virtual SetLocalTransform, which
 * writes it to the object's local transform.
 */
#include "platform/device/ARPoseDriver.h"

#include "platform/device/ARService.h"

namespace lotus {

void ARPoseDriver::Update() {
  const auto pose = ARService::Current().cameraPose();
  // Without a pose the object is left where it was.
  if (!pose) return;
  SetLocalTransform(pose->position, pose->rotation, PoseDataFlags::Position | PoseDataFlags::Rotation);
}

void ARPoseDriver::SetLocalTransform(const Vector3& newPosition, const Quaternion& newRotation, PoseDataFlags) {
  transform().SetLocalPosition(newPosition);
  transform().SetLocalRotation(newRotation);
}

}  // namespace lotus

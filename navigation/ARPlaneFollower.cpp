/*
 * Copies the camera's position, lowered by 1 on y, and its yaw alone every frame: a camera at y
 * 1.4 puts the object at 0.4, and with no camera it stays put.
 */
#include "navigation/ARPlaneFollower.h"

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"

namespace lotus {

void ARPlaneFollower::Start() {
  if (!arCamera && !warned_) {
    warned_ = true;
    Log::Warning(Cat(Engine::Describe(this), ": no arCamera; the ground plane stays where it is"));
  }
}

void ARPlaneFollower::Update() {
  const SceneObject* camera = arCamera.Get();
  if (camera == nullptr) return;
  const Transform& eye = camera->transform();
  transform().SetPosition(eye.position() - Vector3{0, kDepthBelowCamera, 0});
  transform().SetRotation(Quaternion::Euler(0, YawOf(eye.rotation()), 0));
}

}  // namespace lotus

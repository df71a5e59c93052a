/*
 * Holds a monk's camera to a solid clear colour by two routes and passes on the end of his
 * animations. Update looks the camera up anew each frame, while the sequence uses the one found in
 * Awake and works at the end of frames.
 */
#include "tracked/ShamiController.h"

#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"

namespace lotus {

bool KeepSolidColorClear(Camera* camera) {
  if (camera == nullptr) return false;
  if (camera->clearFlags != CameraClearFlags::SolidColor) camera->clearFlags = CameraClearFlags::SolidColor;
  return true;
}

void ShamiController::Awake() {
  mAnimator = Ref<Animator>(gameObject().GetComponent<Animator>());
  mCamera = Ref<Camera>(gameObject().GetComponentInChildren<Camera>(true));
}

void ShamiController::Start() { StartSequence(KeepCameraSolid()); }

Sequence ShamiController::KeepCameraSolid() {
  for (int i = 0; i < kSettleFrames; ++i) co_await end_of_frame();
  while (true) {
    KeepSolidColorClear(mCamera.Get());
    // Waiting for the frame's end lets the check also undo changes made after Update.
    co_await end_of_frame();
  }
}

void ShamiController::Update() { KeepSolidColorClear(gameObject().GetComponentInChildren<Camera>()); }

void ShamiController::OnAnimationFinished() { onAnimationFinishedDelegate.Invoke(); }

void ShamiController::DeclareOperations(OperationTable& ops) {
  ops.Add("OnAnimationFinished", &ShamiController::OnAnimationFinished);
}

}  // namespace lotus

#pragma once
// The component on each monk. His own camera (the first among his descendants) draws him against a
// solid background for a picture on the canvas, so it is kept clearing to a solid colour whatever else
// changes it; and the animation events at the end of his clips call OnAnimationFinished, which tells
// whoever listens (the main scene's AR object, the couplet scene) that an animation has ended.
//
//   shami->onAnimationFinishedDelegate.Add(*this, [this] { OnMonkDone(); });
//
// Listeners belong to a component and are dropped with it; a copy of a monk (a template's clone)
// starts without listeners.
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace lotus {

class Animator;
class Camera;

class ShamiController : public Behaviour<ShamiController> {
 public:
  // The frames the camera guard waits before it starts, so the scene's own set-up comes first.
  static constexpr int kSettleFrames = 10;

  ShamiController() = default;
  ShamiController(const ShamiController& other) : Behaviour(other) {}

  Ref<Animator> mAnimator;
  Ref<Camera> mCamera;
  Event<> onAnimationFinishedDelegate;

  // An animation event at the end of the monk's clips.
  void OnAnimationFinished();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence KeepCameraSolid();
};

// Makes a camera clear to a solid colour unless it already does; false when there is none.
bool KeepSolidColorClear(Camera* camera);

}  // namespace lotus

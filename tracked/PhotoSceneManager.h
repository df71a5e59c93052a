#pragma once
// The photo scene: an intro ("step1") and then the photo step ("step2", from the start button), in
// which the photo panel with the monk and the switch button are shown and the pose button cycles the
// monk's poses. The photo itself is the host's "RequestScreenshot".
//
// Scene data: "CanvasOverlay" with the Animator that takes "step1" and "step2"; "CanvasCamera" with
// the photo panel "Panel"; one object per pose, pose 0 active.
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {

class Animator;

class PhotoSceneManager : public Behaviour<PhotoSceneManager> {
 public:
  Ref<Animator> mAnimator;
  Ref<SceneObject> photoObject;
  Ref<SceneObject> switchButton;  // scene data
  std::vector<Ref<SceneObject>> shamiAnimations;  // scene data
  int currentAnimation = 0;

  void OnClickStartBtn();
  void ToggleShamiAnimation();
  void SetShamiAnimation(int _type);

  void Awake() override;
  void Start() override;

  static void DeclareOperations(OperationTable& ops);
};

}  // namespace lotus

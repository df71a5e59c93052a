#pragma once
// The player's car as it meets the road: what its trigger touches (a pickup's points, or a hit with its
// effect, blink and the fever that follows), and its run animation, which mirrors the car picture ever
// faster as the road speeds up.
//
// Scene data: it sits on the car's body, a child of the car ("PanelMain/PanelCar/Player") that the
// manager moves from lane to lane, so the car's parent in the rules below is that moving car object,
// whose place is in the same space as the road segments and the car layer. The effect anchors `UpT`,
// `LeftT` and `RightT` sit on the car object too, so the run animation's mirroring leaves them be.
#include <vector>

#include "bridge/ParticleController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Color.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSequence.h"
#include "platform/ui/Image.h"

namespace lotus {

class RunnerPlayerController : public Behaviour<RunnerPlayerController> {
 public:
  // Clips of the scene's sound player.
  static constexpr int kHitSound = 0;
  static constexpr int kItemSound = 1;
  // A touched thing whose parent stands this far above the car's parent hit the car from the front.
  static constexpr float kFrontMargin = 100;
  static constexpr float kFeverAlpha = 100.0f / 255.0f;
  static constexpr float kStepAllowance = 1e-4f;

  Color blinkColor{1, 0.3f, 0.3f, 1};
  std::vector<Ref<ParticleController>> hitPC;
  Ref<SceneObject> UpT, LeftT, RightT;
  Ref<Image> _image;
  Ref<Animator> idleAnimator;
  TweenSequence seq;
  bool _isFever = false;
  float runAnimationInterval = 0.1f;
  float runAnimationTime = 0;

  void HitBlink();
  void FeverBlink();
  // Where the hit effects of a hit by `other` show.
  SceneObject* HitAnchor(const SceneObject& other) const;

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  Sequence OnHit(Ref<SceneObject> other);
  void Tint(Color color);
  void PlaySound(int clip);
};

}  // namespace lotus

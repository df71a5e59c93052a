#pragma once
// An opponent car: it drives up the road at its own `speed` (canvas units per second) while the road
// scrolls down under it, so it comes towards the player slower than the road does. Touching it is a hit.
#include "games/runner/RunnerObjectController.h"
#include "platform/animation/Animator.h"

namespace lotus {

class RunnerOpponentController : public Behaviour<RunnerOpponentController, RunnerObjectController> {
 public:
  static constexpr float kMinSpeed = 100;
  static constexpr float kMaxSpeed = 300;

  float speed = 0;  // scene data; 0 draws one when the car starts
  Ref<Animator> idleAnimator;

  // Draws `speed` uniformly from kMinSpeed to kMaxSpeed.
  void SetUp();
  void Start() override;
};

}  // namespace lotus

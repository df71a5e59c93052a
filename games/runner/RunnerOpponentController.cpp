/*
 * Gives an opponent car its speed: a positive value from the scene stays, anything else is
 * replaced by a random draw.
 */
#include "games/runner/RunnerOpponentController.h"

namespace lotus {

void RunnerOpponentController::SetUp() { speed = RandomRange(kMinSpeed, kMaxSpeed); }

void RunnerOpponentController::Start() {
  RunnerObjectController::Start();
  idleAnimator = Ref<Animator>(gameObject().GetComponentInChildren<Animator>(true));
  if (speed <= 0) SetUp();
}

}  // namespace lotus

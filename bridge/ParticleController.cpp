/*
 * Starts or stops a list of effects and, for a looping group, schedules a sequence that calls
 * SetParticleActive again with the state current at that time. Start switches the group off first.
 */
#include "bridge/ParticleController.h"

#include <cmath>

#include "platform/core/Log.h"

namespace lotus {

void ParticleController::Start() { SetParticleActive(false); }

void ParticleController::SetParticleActive(bool isActive) {
  mActive = isActive;
  for (std::size_t i = 0; i < mParticleList.size(); ++i) {
    ParticleSystem* effect = mParticleList[i].Get();
    if (effect == nullptr) {
      Log::Warning(Cat(Engine::Describe(this), ": effect ", i, " of mParticleList is missing; skipped"));
      continue;
    }
    if (isActive) effect->Play();
    else effect->Stop();
  }
  if (!isActive || !isLoop) return;
  // Also refuses NaN and infinity, so the wait below is always a finite time above zero.
  if (!(std::isfinite(loopTime) && loopTime > 0.0f)) {
    Log::Warning(Cat(Engine::Describe(this), ": loopTime ", loopTime, " is not above 0; the effects play once"));
    return;
  }
  StartSequence(Repeat());
}

Sequence ParticleController::Repeat() {
  co_await seconds(loopTime);
  // Passing mActive rather than true is what ends the loop: once it is false, the call stops the
  // effects and returns before scheduling another wait.
  SetParticleActive(mActive);
}

void ParticleController::DeclareOperations(OperationTable& ops) {
  ops.Add("SetParticleActive", &ParticleController::SetParticleActive);
}

}  // namespace lotus

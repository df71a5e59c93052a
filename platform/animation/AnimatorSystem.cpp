#include "platform/animation/AnimatorSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace lotus {

AnimatorSystem::AnimatorSystem() : engine_(Engine::Current()) {
  handler_ = engine_.AddPhaseHandler(Phase::Animation, [this] { Step(); });
}

AnimatorSystem::~AnimatorSystem() { engine_.RemovePhaseHandler(handler_); }

void AnimatorSystem::Register(Animator& animator) { animators_.emplace_back(&animator); }

void AnimatorSystem::Step() {
  const float dt = engine_.deltaTime();
  // Animators that wake during this step (an event instantiating a template) start next frame; the
  // list may grow meanwhile, so it is indexed afresh each time.
  const std::size_t n = animators_.size();
  bool anyGone = false;
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].Get();
    if (a == nullptr) {
      anyGone = true;
      continue;
    }
    if (a->isActiveAndEnabled()) a->Step(dt);
  }
  if (anyGone) std::erase_if(animators_, [](const Ref<Animator>& r) { return r.Get() == nullptr; });
}

}  // namespace lotus

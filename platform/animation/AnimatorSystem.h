#pragma once
// The engine service that steps every Animator in Phase::Animation, in the order they woke.
// Reached through Engine::Current().Service<AnimatorSystem>(); Animators join it in Awake.
#include <cstddef>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Animator;

class AnimatorSystem {
 public:
  AnimatorSystem();
  ~AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void Register(Animator& animator);
  // Animators known, destroyed ones included until the next frame step drops them.
  std::size_t size() const { return animators_.size(); }

 private:
  void Step();

  Engine& engine_;
  int handler_ = 0;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace lotus

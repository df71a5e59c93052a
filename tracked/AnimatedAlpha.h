#pragma once
// Lets an animation fade a canvas subtree: the float property `property` of the first Animator on
// this object or above it drives this object's CanvasGroup alpha. Card "Show" and "Hide" clips key it.
#include <string>

#include "platform/engine/Engine.h"

namespace lotus {

class AnimatedAlpha : public Behaviour<AnimatedAlpha> {
 public:
  std::string property = "alpha";

  void Start() override;
};

}  // namespace lotus

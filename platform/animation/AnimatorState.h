#pragma once
// A state of an animator controller: a name and the clip it plays.
#include <string>

#include "platform/animation/AnimationClip.h"

namespace lotus {

struct AnimatorState {
  std::string name;
  AnimationClip clip;
};

}  // namespace lotus

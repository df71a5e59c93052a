#pragma once
// A point in a clip at which the Animator calls a named operation on the components of its object.
#include <string>
#include <utility>

namespace lotus {

struct AnimationEvent {
  AnimationEvent() = default;
  AnimationEvent(float time_, std::string operation_, std::string argument_ = {})
      : time(time_), operation(std::move(operation_)), argument(std::move(argument_)) {}

  float time = 0.0f;  // seconds into the clip
  std::string operation;
  std::string argument;  // passed to the operation as text; empty when it takes none
};

}  // namespace lotus

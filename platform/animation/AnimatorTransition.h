#pragma once
// Transitions between the states of a controller, as scene data writes them (by name) and as the
// controller keeps them once checked (by index).
#include <string>
#include <vector>

#include "platform/animation/AnimatorParameter.h"

namespace lotus {

// Which test a condition makes: IsTrue/IsFalse for a Bool, IsSet for a Trigger, all four comparisons
// for an Int (against the threshold rounded to an integer), Greater/Less for a Float.
enum class ConditionMode { IsTrue, IsFalse, IsSet, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::IsTrue;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string from;  // a state's name, or AnimatorController::kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // kept for the data's sake: every switch is instant
  // Only for transitions from any state: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;
};

struct ResolvedCondition {
  int parameter = -1;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  ConditionMode mode = ConditionMode::IsTrue;
  float threshold = 0.0f;

  bool Holds(const AnimatorValue& value) const;
};

struct ResolvedTransition {
  int to = -1;
  std::vector<ResolvedCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  bool canTransitionToSelf = false;

  bool ConditionsHold(const std::vector<AnimatorValue>& values) const;
  // Whether the source state reached the exit time while its normalised time went from `from` to
  // `to`. In a looping state an exit time below 1 comes round once per cycle; otherwise it is reached
  // once and stays reached while the state lasts.
  bool ExitTimeReached(double from, double to, bool loops) const;
};

}  // namespace lotus

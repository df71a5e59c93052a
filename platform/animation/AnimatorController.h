#pragma once
// The data of an animator: parameters, states with their clips, a default state and the transitions.
// Built once by scene code and then shared, immutable, by every Animator that plays it (a template's
// copies included) through std::shared_ptr<const AnimatorController>.
//
// Each Add checks what it is given against what is already there and refuses, with a log line,
// whatever could not work: a repeated name, a transition naming an unknown state or parameter, a
// condition that does not fit its parameter's kind. So add parameters and states before transitions.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorParameter.h"
#include "platform/animation/AnimatorState.h"
#include "platform/animation/AnimatorTransition.h"

namespace lotus {

class AnimatorController {
 public:
  static constexpr std::string_view kAnyState = "Any State";

  bool AddBool(std::string name, bool initial = false);
  bool AddTrigger(std::string name);
  bool AddInt(std::string name, int initial = 0);
  bool AddFloat(std::string name, float initial = 0.0f);
  // The first state added is the default until SetDefaultState names another.
  bool AddState(std::string name, AnimationClip clip);
  bool SetDefaultState(std::string_view name);
  // Transitions are tried in the order added, those from any state before those of the current state.
  bool AddTransition(const AnimatorTransition& transition);

  int FindParameter(std::string_view name) const;  // -1 when there is none
  int FindState(std::string_view name) const;
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  int defaultState() const { return default_; }
  const std::vector<ResolvedTransition>& transitionsFrom(int state) const {
    return transitions_[static_cast<std::size_t>(state)];
  }
  const std::vector<ResolvedTransition>& anyStateTransitions() const { return any_; }

 private:
  bool AddParameter(AnimatorParameter parameter);
  bool Resolve(const AnimatorCondition& condition, ResolvedCondition& out, std::string_view context) const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<std::vector<ResolvedTransition>> transitions_;  // per state
  std::vector<ResolvedTransition> any_;
  int default_ = -1;
};

using SharedAnimatorController = std::shared_ptr<const AnimatorController>;

}  // namespace lotus

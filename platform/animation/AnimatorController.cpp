/*
 * Builds the controller's tables and turns the names used in transitions into indices, so that
 * playback need not search for states or parameters by name when it tests them. Entries are only
 * appended, which keeps indices handed out earlier valid. Bad names, conditions and exit times are
 * refused with a log line and a false result, leaving the tables as they were, whereas faulty clip
 * durations and events are repaired and the state is still added.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace lotus {

namespace {

// Decides which tests a parameter kind allows. Float has no Equals or NotEqual, only Greater and
// Less, and a Trigger can only be tested for being set.
bool Fits(AnimatorParameterKind kind, ConditionMode mode) {
  switch (kind) {
    case AnimatorParameterKind::Bool: return mode == ConditionMode::IsTrue || mode == ConditionMode::IsFalse;
    case AnimatorParameterKind::Trigger: return mode == ConditionMode::IsSet;
    case AnimatorParameterKind::Int:
      return mode == ConditionMode::Equals || mode == ConditionMode::NotEqual || mode == ConditionMode::Greater ||
             mode == ConditionMode::Less;
    case AnimatorParameterKind::Float: return mode == ConditionMode::Greater || mode == ConditionMode::Less;
  }
  return false;
}

std::string_view ModeName(ConditionMode mode) {
  switch (mode) {
    case ConditionMode::IsTrue: return "IsTrue";
    case ConditionMode::IsFalse: return "IsFalse";
    case ConditionMode::IsSet: return "IsSet";
    case ConditionMode::Equals: return "Equals";
    case ConditionMode::NotEqual: return "NotEqual";
    case ConditionMode::Greater: return "Greater";
    case ConditionMode::Less: return "Less";
  }
  return "?";
}

// Repairs what a clip can carry wrong, with one line for each repair, so playback never meets it.
void CheckClip(const std::string& state, AnimationClip& clip) {
  // The duration is settled first because event times are clamped to it below: a duration of -2
  // becomes 0, which then moves an event at 0.5 to 0.
  if (!std::isfinite(clip.duration) || clip.duration < 0.0f) {
    Log::Warning(Cat("animator controller: state \"", state, "\" has a clip duration of ", clip.duration,
                     "; using 0"));
    clip.duration = 0.0f;
  }
  // Nameless events go before the time check, so none of them is also reported as moved.
  std::erase_if(clip.events, [&](const AnimationEvent& e) {
    if (!e.operation.empty()) return false;
    Log::Warning(Cat("animator controller: an event of state \"", state, "\" names no operation; dropped"));
    return true;
  });
  for (AnimationEvent& e : clip.events) {
    if (std::isfinite(e.time) && e.time >= 0.0f && e.time <= clip.duration) continue;
    // In a 2 s clip an event at 2.5 moves to 2 and one at -1 to 0. An infinite or NaN time has no
    // nearest point and becomes 0.
    const float fixed = std::isfinite(e.time) ? Clamp(e.time, 0.0f, clip.duration) : 0.0f;
    Log::Warning(Cat("animator controller: event ", e.operation, " of state \"", state, "\" at ", e.time,
                     " s lies outside the clip; moved to ", fixed, " s"));
    e.time = fixed;
  }
  // Sorted after the repairs, which can change the order and which remove NaN times that would
  // break the comparison. The stable sort keeps events with equal times in the order they were
  // given, and AnimationClip collects them in that order.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace

// Unique names make the index found for a name unambiguous. That index is a parameter's identity
// in resolved conditions and in each Animator's values.
bool AnimatorController::AddParameter(AnimatorParameter parameter) {
  if (parameter.name.empty() || FindParameter(parameter.name) >= 0) {
    Log::Warning(Cat("animator controller: parameter name \"", parameter.name, "\" is empty or taken; not added"));
    return false;
  }
  parameters_.push_back(std::move(parameter));
  return true;
}

bool AnimatorController::AddBool(std::string name, bool initial) {
  return AddParameter({std::move(name), AnimatorParameterKind::Bool, {initial, 0, 0.0f}});
}
bool AnimatorController::AddTrigger(std::string name) {
  return AddParameter({std::move(name), AnimatorParameterKind::Trigger, {}});
}
bool AnimatorController::AddInt(std::string name, int initial) {
  return AddParameter({std::move(name), AnimatorParameterKind::Int, {false, initial, 0.0f}});
}
bool AnimatorController::AddFloat(std::string name, float initial) {
  return AddParameter({std::move(name), AnimatorParameterKind::Float, {false, 0, initial}});
}

bool AnimatorController::AddState(std::string name, AnimationClip clip) {
  // The any-state name is reserved because AddTransition reads it as a source that matches no
  // single state.
  if (name.empty() || name == kAnyState || FindState(name) >= 0) {
    Log::Warning(Cat("animator controller: state name \"", name, "\" is empty, reserved or taken; not added"));
    return false;
  }
  // Runs before the moves below, while the name is still there for the log and the clip can be
  // changed in place.
  CheckClip(name, clip);
  states_.push_back({std::move(name), std::move(clip)});
  // Keeps one transition list per state at the same index, so transitionsFrom works for a state
  // that has no transitions.
  transitions_.emplace_back();
  if (default_ < 0) default_ = 0;
  return true;
}

bool AnimatorController::SetDefaultState(std::string_view name) {
  const int state = FindState(name);
  if (state < 0) {
    Log::Warning(Cat("animator controller: no state \"", name, "\" to make the default"));
    return false;
  }
  default_ = state;
  return true;
}

// Writes the result only on success. The context text serves the log lines alone.
bool AnimatorController::Resolve(const AnimatorCondition& condition, ResolvedCondition& out,
                                 std::string_view context) const {
  const int p = FindParameter(condition.parameter);
  if (p < 0) {
    Log::Warning(Cat("animator controller: transition ", context, " tests unknown parameter \"",
                     condition.parameter, "\"; not added"));
    return false;
  }
  const AnimatorParameterKind kind = parameters_[static_cast<std::size_t>(p)].kind;
  if (!Fits(kind, condition.mode)) {
    Log::Warning(Cat("animator controller: transition ", context, " tests ", KindName(kind), " parameter \"",
                     condition.parameter, "\" with ", ModeName(condition.mode), "; not added"));
    return false;
  }
  out = {p, kind, condition.mode, condition.threshold};
  return true;
}

bool AnimatorController::AddTransition(const AnimatorTransition& transition) {
  const std::string context = Cat("\"", transition.from, "\" -> \"", transition.to, "\"");
  const bool fromAny = transition.from == kAnyState;
  // The -1 for an any-state source is only a placeholder, told apart from a failed lookup by
  // fromAny. The target gets no such exception, so a transition to the any-state name is refused.
  const int from = fromAny ? -1 : FindState(transition.from);
  ResolvedTransition resolved;
  resolved.to = FindState(transition.to);
  if ((!fromAny && from < 0) || resolved.to < 0) {
    Log::Warning(Cat("animator controller: transition ", context, " names an unknown state; not added"));
    return false;
  }
  // Checked only when an exit time is in use. Values above 1 are accepted: 1.5 means one and a
  // half clip lengths.
  if (transition.hasExitTime && !(std::isfinite(transition.exitTime) && transition.exitTime >= 0.0f)) {
    Log::Warning(Cat("animator controller: transition ", context, " has exit time ", transition.exitTime,
                     "; not added"));
    return false;
  }
  for (const AnimatorCondition& c : transition.conditions) {
    ResolvedCondition rc;
    // The transition is still a local object here, so a bad second condition discards the first
    // one too and nothing is half added.
    if (!Resolve(c, rc, context)) return false;
    resolved.conditions.push_back(rc);
  }
  resolved.hasExitTime = transition.hasExitTime;
  resolved.exitTime = transition.exitTime;
  resolved.canTransitionToSelf = transition.canTransitionToSelf;
  // Appending sets the priority, since Animator takes the first ready transition in each list.
  if (fromAny) any_.push_back(std::move(resolved));
  else transitions_[static_cast<std::size_t>(from)].push_back(std::move(resolved));
  return true;
}

// A linear search for an exact, case-sensitive match; the Add methods also use it to detect names
// already taken.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace lotus

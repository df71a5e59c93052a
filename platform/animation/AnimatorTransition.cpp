/*
 * Decides whether a transition may fire: its conditions are tested against the current parameter
 * values, and its exit time against the stretch of normalised time just played. Both tests are
 * const, so a trigger that passes stays set here.
 */
#include "platform/animation/AnimatorTransition.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace lotus {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

bool ResolvedCondition::Holds(const AnimatorValue& value) const {
  const bool integer = kind == AnimatorParameterKind::Int;
  switch (mode) {
    case ConditionMode::IsTrue:
    case ConditionMode::IsSet: return value.flag;
    case ConditionMode::IsFalse: return !value.flag;
    case ConditionMode::Equals: return value.integer == RoundToInt(threshold);
    case ConditionMode::NotEqual: return value.integer != RoundToInt(threshold);
    case ConditionMode::Greater: return integer ? value.integer > RoundToInt(threshold) : value.number > threshold;
    case ConditionMode::Less: return integer ? value.integer < RoundToInt(threshold) : value.number < threshold;
  }
  return false;
}

// An empty condition list holds. Each parameter index must already be valid for values, since
// nothing checks it here.
bool ResolvedTransition::ConditionsHold(const std::vector<AnimatorValue>& values) const {
  for (const ResolvedCondition& c : conditions)
    if (!c.Holds(values[static_cast<std::size_t>(c.parameter)])) return false;
  return true;
}

bool ResolvedTransition::ExitTimeReached(double from, double to, bool loops) const {
  const double x = exitTime;
  if (!loops) return to + kTimeEpsilon >= x;
  if (x >= 1.0) return from + kTimeEpsilon < x && x <= to + kTimeEpsilon;
  // The latest cycle's exit point at or before `to`; reached this frame if it lies after `from`.
  const double cycle = std::floor(to + kTimeEpsilon - x);
  // With exit time 0.25, going from 1.9 to 2.3 gives cycle 2 and point 2.25, so it is reached;
  // going on from 2.3 to 2.6 finds 2.25 again, now behind.
  return cycle >= 0.0 && cycle + x > from + kTimeEpsilon;
}

}  // namespace lotus

#pragma once
// What a state plays: a duration, whether it loops, the transform properties and named float
// properties it keys, and the events placed along it.
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/animation/AnimationEvent.h"
#include "platform/core/Vector.h"

namespace lotus {

struct FloatPropertyCurve {
  std::string property;
  AnimationCurve<float> curve;
};

struct AnimationClip {
  float duration = 0.0f;  // seconds
  bool loop = false;
  AnimationCurve<Vector3> localPosition;
  AnimationCurve<Vector3> localScale;
  AnimationCurve<Vector3> localEulerAngles;
  std::vector<FloatPropertyCurve> floats;
  std::vector<AnimationEvent> events;  // the controller keeps them in time order

  // A clip without length cannot wrap, so it never counts as looping.
  bool Loops() const { return loop && duration > 0.0f; }
  // Seconds since the state was entered, as a fraction of the clip; a clip without length is at 1.
  double NormalizedTime(double elapsed) const;
  // The clip time at which the curves are sampled: wrapped for a looping clip, held at the end otherwise.
  float SampleTime(double elapsed) const;

  // Events that fire as the state is entered (those at time 0).
  void CollectEntryEvents(std::vector<const AnimationEvent*>& out) const;
  // Events passed while the state's time went from `from` to `to` (seconds since entry), in time order;
  // for a looping clip every wrap counts, the end of one cycle coming before the start of the next.
  void CollectCrossedEvents(double from, double to, std::vector<const AnimationEvent*>& out) const;
};

}  // namespace lotus

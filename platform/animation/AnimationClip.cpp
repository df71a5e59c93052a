#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace lotus {

namespace {
// Frame times accumulate in floating point; an event is reached when the clock is within this of it.
constexpr double kTimeEpsilon = 1e-6;
// A frame that spans more wraps than this (a tiny clip at a huge speed) fires only the first ones.
constexpr double kMaxWrapsPerFrame = 1000;
}  // namespace

double AnimationClip::NormalizedTime(double elapsed) const {
  if (duration <= 0.0f) return 1.0;
  return elapsed / duration;
}

float AnimationClip::SampleTime(double elapsed) const {
  if (duration <= 0.0f) return 0.0f;
  if (!Loops()) return static_cast<float>(std::min(elapsed, static_cast<double>(duration)));
  return static_cast<float>(std::fmod(elapsed, static_cast<double>(duration)));
}

void AnimationClip::CollectEntryEvents(std::vector<const AnimationEvent*>& out) const {
  for (const AnimationEvent& e : events)
    if (e.time <= kTimeEpsilon) out.push_back(&e);
}

void AnimationClip::CollectCrossedEvents(double from, double to, std::vector<const AnimationEvent*>& out) const {
  if (events.empty() || !(to > from)) return;
  const double lo = from + kTimeEpsilon;
  const double hi = to + kTimeEpsilon;
  if (!Loops()) {
    // An event at 0 is never crossed (lo > 0): entering the state fires it.
    for (const AnimationEvent& e : events)
      if (lo < e.time && e.time <= hi) out.push_back(&e);
    return;
  }
  const double d = duration;
  const double first = std::floor(lo / d);
  const double last = std::min(std::floor(hi / d), first + kMaxWrapsPerFrame);
  for (double cycle = first; cycle <= last; ++cycle)
    for (const AnimationEvent& e : events) {
      const double at = cycle * d + e.time;
      if (lo < at && at <= hi) out.push_back(&e);
    }
}

}  // namespace lotus

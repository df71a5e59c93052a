#pragma once
// A property keyed at points in a clip's time and sampled linearly between keys. Before the first key
// and after the last one, the nearest key's value holds.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Vector.h"

namespace lotus {

template <typename T>
struct Keyframe {
  float time = 0.0f;
  T value{};
};

template <typename T>
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe<T>> keys) {
    for (const auto& k : keys) AddKey(k.time, k.value);
  }

  // Keys stay sorted by time; a key at a time that already has one replaces it.
  void AddKey(float time, const T& value) {
    if (!std::isfinite(time)) {
      Log::Warning("animation curve: a key time is not a finite number; the key is ignored");
      return;
    }
    auto at = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == time) at->value = value;
    else keys_.insert(at, Keyframe<T>{time, value});
  }

  bool empty() const { return keys_.empty(); }
  const std::vector<Keyframe<T>>& keys() const { return keys_; }

  // Only meaningful on a curve with at least one key.
  T Evaluate(float time) const {
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    const Keyframe<T>& b = *next;
    const Keyframe<T>& a = *(next - 1);
    return LerpUnclamped(a.value, b.value, (time - a.time) / (b.time - a.time));
  }

 private:
  std::vector<Keyframe<T>> keys_;
};

}  // namespace lotus

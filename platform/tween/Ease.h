#pragma once
// Easing functions: how far along its change a tween is, for a fraction of its time in [0, 1].
// Every ease gives exactly 0 at 0 and exactly 1 at 1; Back and Elastic overshoot in between.
#include <string_view>

namespace lotus {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
  OutElastic,
};

// The fraction is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace lotus

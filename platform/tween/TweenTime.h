#pragma once
// Frame times add up in floating point: a tween's clock counts as having reached a moment when it is
// within this many seconds of it.
namespace lotus {

inline constexpr double kTweenTimeEpsilon = 1e-6;

}  // namespace lotus

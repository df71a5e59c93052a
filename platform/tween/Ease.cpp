/*
 * Turns a fraction of a tween's time into a fraction of its change. Evaluate settles the ends and
 * NaN itself and passes the values strictly between 0 and 1 to Curve, which has one formula per
 * ease. Nothing is remembered between calls, so a timeline can be evaluated at any moment and in
 * any order.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace lotus {

namespace {

constexpr float kBack = 1.70158f;
// One more than kBack so that InBack ends on 1: at t = 1 it gives kBackCubic - kBack.
constexpr float kBackCubic = kBack + 1.0f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;

// Four parabolas of equal steepness that meet at 1. The first reaches 1 at t = 1/2.75; the second
// dips to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75. Subtracting the middle of the arc makes t
// the distance from its lowest point.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u / 2.0f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u / 2.0f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InBack: return kBackCubic * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + kBackCubic * u * u * u + kBack * u * u;
    }
    case Ease::OutBounce: return OutBounce(t);
    // At t = 0 the sine is at -1, which gives 0. At t = 1 a swing of about 0.0005 is left, so
    // landing on 1 depends on Evaluate's pinned end.
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticPeriod) + 1.0f;
  }
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are pinned so that a finished tween lands exactly on its target whatever the formula's
  // rounding; NaN counts as the start.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::OutBounce: return "OutBounce";
    case Ease::OutElastic: return "OutElastic";
  }
  return "?";
}

}  // namespace lotus

#pragma once
// Scalar helpers with the engine's float conventions. Everything stays in float so results match
// what scene code computed on the device; the build forbids fused multiply-add for the same reason.
#include <cfloat>
#include <climits>
#include <cmath>

namespace lotus {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 57.29578f;

inline float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where v lies between a and b as a fraction in [0, 1]; a degenerate interval gives 0.
inline float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 8.0f * FLT_EPSILON);
}

// t wrapped into [0, length]; the clamp absorbs the rounding of the floor step.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Shortest signed turn in degrees from current to target.
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The C library's float atan2 is not correctly rounded, and x86-64's and arm64's differ in the last
// bit for many inputs; the double one rounded to float agrees on both, so that what is laid out by a
// bearing comes out bit for bit alike on either processor.
inline float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// Zero counts as positive, as in the engine.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

namespace detail {
// float -> int the way the device's ARM conversion does it: saturating, NaN becomes 0. A plain
// cast would be undefined behaviour for those inputs.
inline int SaturateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace detail

// Ties go to the even neighbour (the current rounding mode, which nobody changes).
inline int RoundToInt(float v) { return detail::SaturateToInt(std::nearbyint(v)); }
inline int FloorToInt(float v) { return detail::SaturateToInt(std::floor(v)); }
inline int CeilToInt(float v) { return detail::SaturateToInt(std::ceil(v)); }

}  // namespace lotus

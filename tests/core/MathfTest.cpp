/*
 * Pins down the scalar math helpers: clamping and interpolation, tolerant comparison, angle
 * wrapping, stepping, and float to int rounding. The cases include edges such as equal ends,
 * negative input, signed zero and values outside the int range. Larger sets of cases are tables
 * walked by a loop that prints the failing input.
 */
#include "platform/core/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace lotus {
namespace {

TEST(Mathf, ClampLerpInverseLerp) {
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Lerp(10, 20, 0.25f), 12.5f);
  EXPECT_EQ(Lerp(10, 20, 1.5f), 20.0f);
  EXPECT_EQ(Lerp(10, 20, -1.0f), 10.0f);
  EXPECT_EQ(LerpUnclamped(10, 20, 1.5f), 25.0f);
  EXPECT_EQ(InverseLerp(10, 20, 12.5f), 0.25f);
  // Reversed ends still work: (12.5 - 20) / (10 - 20) = 0.75.
  EXPECT_EQ(InverseLerp(20, 10, 12.5f), 0.75f);
  EXPECT_EQ(InverseLerp(10, 20, 30), 1.0f);
  // Equal ends give 0 instead of a division by zero.
  EXPECT_EQ(InverseLerp(5, 5, 7), 0.0f);
  EXPECT_NEAR(kDeg2Rad * 180.0f, kPi, 1e-6f);
  EXPECT_NEAR(kRad2Deg * kDeg2Rad, 1.0f, 1e-6f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.0001f));
  // Near zero the absolute floor applies.
  EXPECT_TRUE(Approximately(0.0f, 5e-7f));
  EXPECT_FALSE(Approximately(0.0f, 2e-6f));
  // Large values: relative 1e-6.
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Approximately(1e6f, 1e6f + 2.0f));
}

TEST(Mathf, RepeatAndDeltaAngle) {
  const struct {
    float current, target, delta;
  } cases[] = {
      {0, 90, 90},    {0, 270, -90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
      {720, 45, 45},  {-45, 45, 90},   {0, -190, 170}, {90, 90, 0},
  };
  for (const auto& c : cases) {
    // 350 to 10 is -340, which wraps to +20; a half turn comes out as +180, not -180.
    EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
  }
  EXPECT_EQ(Repeat(7.5f, 5), 2.5f);
  EXPECT_EQ(Repeat(-1, 5), 4.0f);
  EXPECT_EQ(Repeat(10, 5), 0.0f);
  // The clamp keeps a rounding artefact inside [0, length].
  const float r = Repeat(-1e-9f, 360.0f);
  // -1e-9 + 360 rounds to 360 in float, so the upper bound must include the length itself.
  EXPECT_GE(r, 0.0f);
  EXPECT_LE(r, 360.0f);
}

TEST(Mathf, SignAndMoveTowards) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(-3.0f), -1.0f);
  EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(MoveTowards(0, 2, 3), 2.0f);
  // A negative step moves away from the target.
  EXPECT_EQ(MoveTowards(0, 10, -3), -3.0f);
}

TEST(Mathf, IntegerRounding) {
  const struct {
    float v;
    int round, floor, ceil;
  } cases[] = {
      {0.5f, 0, 0, 1},    {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3},   {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3},   {-2.6f, -3, -3, -2},
      {3.0f, 3, 3, 3},
      // Out of range saturates and NaN gives 0, as the device does, instead of undefined behaviour.
      {1e10f, INT_MAX, INT_MAX, INT_MAX}, {-1e10f, INT_MIN, INT_MIN, INT_MIN},
      {2147483648.0f, INT_MAX, INT_MAX, INT_MAX}, {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN},
      {std::numeric_limits<float>::infinity(), INT_MAX, INT_MAX, INT_MAX},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Ties go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
    EXPECT_EQ(RoundToInt(c.v), c.round) << c.v;
    EXPECT_EQ(FloorToInt(c.v), c.floor) << c.v;
    EXPECT_EQ(CeilToInt(c.v), c.ceil) << c.v;
  }
}

}  // namespace
}  // namespace lotus

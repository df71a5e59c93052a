/*
 * Checks the easing curves at their ends, at the middle, at the joins of the bounce, and for
 * fractions outside 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace lotus {
namespace {

// The values at 0.5 come from the textbook formulas worked by hand.
TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
  struct Case {
    Ease ease;
    float half;
  };
  // InBack, for example, is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975: the back and elastic
  // curves leave the 0 to 1 range on purpose.
  const Case cases[] = {
      {Ease::Linear, 0.5f},         {Ease::InQuad, 0.25f},      {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},    {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},     {Ease::InSine, 0.2928932f}, {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},      {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
      {Ease::OutBounce, 0.765625f}, {Ease::OutElastic, 1.015625f},
  };
  for (const Case& k : cases) {
    // The ends are compared exactly, since a tween has to land on its target without a rounding
    // error.
    EXPECT_EQ(Evaluate(k.ease, 0.0f), 0.0f) << EaseName(k.ease);
    EXPECT_EQ(Evaluate(k.ease, 1.0f), 1.0f) << EaseName(k.ease);
    EXPECT_NEAR(Evaluate(k.ease, 0.5f), k.half, 1e-5) << EaseName(k.ease);
  }
}

TEST(EaseTest, OutBounceHitsTheGroundAtEachSegmentJoin) {
  // At the second join the parabola gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
  for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) EXPECT_NEAR(Evaluate(Ease::OutBounce, t), 1.0f, 1e-5) << t;
}

TEST(EaseTest, FractionsOutsideTheUnitRangeAreClamped) {
  EXPECT_EQ(Evaluate(Ease::OutBack, -3.0f), 0.0f);
  EXPECT_EQ(Evaluate(Ease::InQuad, 7.0f), 1.0f);
  // NaN counts as the start of the curve, so it cannot spread into the eased value.
  EXPECT_EQ(Evaluate(Ease::OutElastic, std::nanf("")), 0.0f);
}

}  // namespace
}  // namespace lotus

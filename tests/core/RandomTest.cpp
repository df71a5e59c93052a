/*
 * Checks that a seed fully determines the generator's output and that its integer and float ranges
 * respect their bounds. The first test compares literal sequences, and the others draw many values
 * and check bounds, spread or mean. Each generator starts from its default or a constant seed, so
 * the statistical checks see the same draws on each run and cannot fail by chance from run to run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lotus {
namespace {

// Takes the generator by reference and advances it, so a second call continues the sequence
// instead of repeating it.
std::vector<std::uint32_t> Draw(Random& rng, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.NextU32());
  return out;
}

TEST(Random, SequenceIsFixedBySeed) {
  // First outputs of splitmix64-seeded xoshiro128**, from an independent implementation of the
  // published algorithms; a change here means saved runs no longer replay.
  Random byDefault;
  EXPECT_EQ(Draw(byDefault, 5),
            (std::vector<std::uint32_t>{0xc4ca4d58u, 0x4550178cu, 0x96dbbf6du, 0xaaa01385u, 0x8507936du}));
  Random zero(0);
  EXPECT_EQ(Draw(zero, 5),
            (std::vector<std::uint32_t>{0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u, 0x5c95a8dau}));

  Random a(12345), b(12345), c(12346);
  const auto seqA = Draw(a, 100);
  EXPECT_EQ(seqA, Draw(b, 100));
  EXPECT_NE(seqA, Draw(c, 100));
  // Re-seeding restarts the sequence.
  a.Seed(12345);
  // By now 100 values have been drawn from a, so this matches only if Seed discards all earlier
  // progress.
  EXPECT_EQ(Draw(a, 100), seqA);
}

TEST(Random, IntRangeCoversMinAndNeverReachesMax) {
  Random rng(1);
  constexpr int kMin = -3, kMax = 4;
  std::array<int, kMax - kMin> counts{};
  constexpr int kDraws = 70000;
  for (int i = 0; i < kDraws; ++i) {
    const int v = rng.Range(kMin, kMax);
    // These must be fatal assertions: the next step uses v - kMin as an index, mapping -3..3 to
    // 0..6, and an out-of-range value would write outside counts.
    ASSERT_GE(v, kMin);
    ASSERT_LT(v, kMax);
    ++counts[static_cast<size_t>(v - kMin)];
  }
  // Every value is hit at about the same rate (10000 expected, sigma about 93).
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_NEAR(counts[i], kDraws / static_cast<int>(counts.size()), 600) << "value " << kMin + static_cast<int>(i);
  }
}

TEST(Random, IntRangeEdgeCases) {
  Random rng(2);
  // An empty or reversed range yields its first argument, even when max - min would overflow an
  // int, as below.
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 4), 5);
  EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(rng.Range(7, 8), 7);
  // The widest span does not overflow and still covers both halves.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, ValueSpansTheUnitInterval) {
  Random rng(3);
  float lo = 1.0f, hi = 0.0f;
  // Summed in double, because a float total near 50000 would round away the low digits of each
  // value added. The mean of 100000 uniform draws has a sigma of about 0.0009, so the tolerance of
  // 0.005 is over five sigma.
  double sum = 0.0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::fmin(lo, v);
    hi = std::fmax(hi, v);
    sum += v;
  }
  EXPECT_LT(lo, 1e-3f);
  EXPECT_GT(hi, 1.0f - 1e-3f);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

TEST(Random, FloatRangeStaysBetweenTheBoundsInEitherOrder) {
  const struct {
    float a, b;
  } cases[] = {
      {-2.0f, 3.0f},
      {3.0f, -2.0f},
      {1.0f, 1.0f},
      {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
      {-1e30f, 1e-30f},
      {1.0f, std::nextafter(1.0f, 2.0f)},
  };
  Random rng(4);
  for (const auto& c : cases) {
    const float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
    // Halves added separately so the widest case does not overflow.
    const float mid = lo * 0.5f + hi * 0.5f;
    bool lowerHalf = false, upperHalf = false;
    for (int i = 0; i < 2000; ++i) {
      const float v = rng.Range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      // Both comparisons include mid so that narrow cases can pass. For 1..1 every draw equals mid
      // and sets both flags. For 1 and the next float up, mid rounds to 1, so the lower flag needs
      // at least one draw of exactly 1.
      lowerHalf |= v <= mid;
      upperHalf |= v >= mid;
    }
    EXPECT_TRUE(lowerHalf && upperHalf) << c.a << ".." << c.b;
  }
}

}  // namespace
}  // namespace lotus

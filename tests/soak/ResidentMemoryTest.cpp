// The rule a soak judges memory by: growth after the warm-up past the allowed share fails, a bounded
// cache filling towards its bound does not, and what the cache holds past its bound counts again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/soak/ResidentMemory.h"

namespace lotus::soak {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

struct GrowthCase {
  const char* name;
  std::vector<std::uint64_t> samples;  // MiB
  std::vector<std::uint64_t> cache;    // MiB, at the same moments
  bool flat;
};

class MemoryGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(MemoryGrowthTest, JudgesTheSamplesLessTheCacheWithinItsBound) {
  const GrowthCase& c = GetParam();
  std::vector<std::uint64_t> samples, cache;
  for (std::uint64_t s : c.samples) samples.push_back(s * MiB);
  for (std::uint64_t s : c.cache) cache.push_back(s * MiB);
  const MemoryVerdict verdict = JudgeMemoryGrowth(LessBoundedCache(samples, cache, 4 * MiB), 0, 0.05);
  EXPECT_EQ(verdict.flat, c.flat) << "growth " << verdict.growth;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryGrowthTest,
    ::testing::Values(
        GrowthCase{"Flat", {100, 101, 100, 102}, {0, 0, 0, 0}, true},
        GrowthCase{"GrowsElsewhere", {100, 102, 104, 106}, {1, 1, 1, 1}, false},
        // A small scene: the cache goes from nothing to its bound, and nothing else moves.
        GrowthCase{"CacheFillsToItsBound", {20, 21, 23, 24}, {0, 1, 3, 4}, true},
        GrowthCase{"CacheGoesPastItsBound", {20, 22, 24, 28}, {0, 2, 4, 8}, false},
        GrowthCase{"CacheFillsWhileSomethingElseGrows", {20, 22, 24, 26}, {0, 1, 2, 3}, false},
        // The room a cache gave up, taken by something else, is growth elsewhere.
        GrowthCase{"CacheEmptiedAndItsRoomTaken", {24, 24, 24}, {4, 0, 0}, false}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lotus::soak

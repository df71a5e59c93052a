#pragma once
// A small seeded generator (xoshiro128**, state filled by splitmix64). The sequence for a seed is
// fixed by the integer arithmetic alone, so every machine and build draws the same values.
// Not thread-safe: each owner keeps its own instance.
#include <cstdint>

namespace lotus {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5EED) { Seed(seed); }

  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();

  // Uniform over 2^24 evenly spaced values from 0 to 1, both ends included.
  float Value();

  // Uniform in [minInclusive, maxExclusive), without modulo bias; min when max <= min.
  int Range(int minInclusive, int maxExclusive);

  // Between the two bounds, both included, in whichever order they are given.
  float Range(float minInclusive, float maxInclusive);

 private:
  std::uint32_t s_[4];
};

}  // namespace lotus

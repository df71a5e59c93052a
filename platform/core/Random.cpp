#include "platform/core/Random.h"

namespace lotus {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t sm = seed;
  const std::uint64_t a = SplitMix64(sm);
  const std::uint64_t b = SplitMix64(sm);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // xoshiro never leaves the all-zero state; splitmix64 cannot yield two zero outputs in a row,
  // but the guard keeps that invariant independent of the seeding.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits fit a float exactly, and dividing by 2^24 - 1 maps the top value to exactly 1.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint32_t span =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  // Lemire's multiply-and-reject: the high word of x * span is uniform once the low word is
  // outside the short first interval.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
  const double t = Value();
  // In double the difference cannot overflow; the blend can still round past an end point when
  // the bounds differ wildly in size, hence the final clamp.
  const double a = minInclusive, b = maxInclusive;
  double r = a + (b - a) * t;
  const double lo = a < b ? a : b, hi = a < b ? b : a;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return static_cast<float>(r);
}

}  // namespace lotus

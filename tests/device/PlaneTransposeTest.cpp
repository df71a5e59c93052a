// Plane transposes against the definition, at sizes that leave part blocks on both edges and with the
// negative strides a quarter turn reads and writes with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device/PlaneTranspose.h"

namespace {

struct Case {
  int width, height;  // in elements, of the source
  bool flipSource, flipTarget;
};

// Transposes a patterned plane with padded rows and checks every element, and that the target's
// padding is untouched.
template <int Bytes, typename Transpose>
void Check(const Case& c, Transpose transpose) {
  SCOPED_TRACE(testing::Message() << Bytes << "-byte elements, " << c.width << " x " << c.height
                                  << (c.flipSource ? ", source bottom up" : "") << (c.flipTarget ? ", target bottom up" : ""));
  const int sourceStride = c.width * Bytes + 5, targetStride = c.height * Bytes + 3;
  std::vector<std::uint8_t> source(static_cast<std::size_t>(sourceStride) * c.height);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + i / 251);
  std::vector<std::uint8_t> target(static_cast<std::size_t>(targetStride) * c.width, 0xA5);
  const std::ptrdiff_t ss = c.flipSource ? -sourceStride : sourceStride;
  const std::ptrdiff_t ts = c.flipTarget ? -targetStride : targetStride;
  const std::uint8_t* s0 = source.data() + (c.flipSource ? static_cast<std::ptrdiff_t>(c.height - 1) * sourceStride : 0);
  std::uint8_t* t0 = target.data() + (c.flipTarget ? static_cast<std::ptrdiff_t>(c.width - 1) * targetStride : 0);
  transpose(s0, ss, t0, ts, c.width, c.height);
  for (int x = 0; x < c.width; ++x) {
    for (int y = 0; y < c.height; ++y)
      for (int b = 0; b < Bytes; ++b)
        ASSERT_EQ(t0[x * ts + y * Bytes + b], s0[y * ss + x * Bytes + b]) << "column " << x << ", row " << y;
    const std::uint8_t* row = t0 + x * ts;
    for (int pad = c.height * Bytes; pad < targetStride; ++pad) ASSERT_EQ(row[pad], 0xA5) << "past row " << x;
  }
}

TEST(PlaneTransposeTest, EveryElementLandsInItsColumnWhateverTheSizeAndDirection) {
  const Case cases[] = {
      {16, 16, false, false}, {64, 1080 / 8, true, true}, {37, 45, false, false}, {37, 45, true, false},
      {5, 70, false, true},   {33, 3, true, true},        {1, 1, false, false},   {48, 32, true, true},
  };
  for (const Case& c : cases) {
    Check<1>(c, lotus::TransposeBytes);
    Check<2>(c, lotus::TransposePairs);
  }
}

}  // namespace

/*
 * Checks the Color type: its default and named values, conversion to and from Color32 bytes, and
 * blending. Colour channels are floats with 1 as full strength, and byte channels run from 0 to
 * 255. The tests share no state.
 */
#include "platform/core/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace lotus {
namespace {

TEST(Color, DefaultsAndNamedColours) {
  EXPECT_EQ(Color(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(Color(0.5f, 0.25f, 0), (Color{0.5f, 0.25f, 0, 1}));
  EXPECT_EQ(Color::White(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(Color::Black(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(Color::Red(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Color::Green(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(Color::Clear(), (Color{0, 0, 0, 0}));
  EXPECT_NE(Color::Black(), Color::Clear());
}

TEST(Color, ToBytesRoundsAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.5 * 255 = 127.5 goes up to 128, values outside 0..1 are clamped, and NaN becomes 0.
  EXPECT_EQ(ToColor32(Color{0.5f, 1.2f, -0.3f, nan}), (Color32{128, 255, 0, 0}));
  EXPECT_EQ(ToColor32(Color{0.1f, 0.998f, 0.002f, 1}), (Color32{26, 254, 1, 255}));
  EXPECT_EQ(ToColor32(Color{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, 1}),
            (Color32{255, 0, 0, 255}));
  // Every byte survives the trip through float.
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    // Alpha runs opposite to the colours and never equals them, so a swapped alpha channel shows
    // up.
    const Color32 c{b, b, b, static_cast<std::uint8_t>(255 - v)};
    EXPECT_EQ(ToColor32(ToColor(c)), c) << v;
  }
  EXPECT_EQ(ToColor(Color32{255, 0, 51, 255}), (Color{1, 0, 0.2f, 1}));
}

TEST(Color, LerpIsClamped) {
  const Color a{0, 0, 0, 0}, b{1, 0.5f, 0.25f, 1};
  EXPECT_EQ(Lerp(a, b, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(Lerp(a, b, 4.0f), b);
  EXPECT_EQ(Lerp(a, b, -4.0f), a);
  EXPECT_EQ(LerpUnclamped(a, b, 2.0f), (Color{2, 1, 0.5f, 2}));
}

}  // namespace
}  // namespace lotus

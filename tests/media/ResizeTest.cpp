// ResizeBilinear against hand-computed blends and the properties that any bilinear resize keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media/PictureTesting.h"
#include "platform/media/Resize.h"

namespace lotus {
namespace {

// From 2 to 4 pixels, target pixel centres map to source coordinates -0.25, 0.25, 0.75 and 1.25; the
// ends clamp to the edge pixels, so along each axis the second pixel weighs 0, 1/4, 3/4 and 1.
TEST(ResizeBilinear, TwoByTwoToFourByFourMatchesHandBlends) {
  Picture source(2, 2);
  source.at(0, 0) = {0, 255, 10, 0};
  source.at(1, 0) = {100, 0, 10, 200};
  source.at(0, 1) = {200, 0, 250, 0};
  source.at(1, 1) = {40, 255, 250, 200};
  // Rows from the bottom. Red: e.g. (1, 1) is (0 * 3/4 + 100 / 4) * 3/4 + (200 * 3/4 + 40 / 4) / 4 = 58.75.
  const int red[4][4] = {{0, 25, 75, 100}, {50, 59, 76, 85}, {150, 126, 79, 55}, {200, 160, 80, 40}};
  // Green: 255 at opposite corners; (1, 1) is 255 * (9/16 + 1/16) = 159.375.
  const int green[4][4] = {{255, 191, 64, 0}, {191, 159, 96, 64}, {64, 96, 159, 191}, {0, 64, 191, 255}};
  const int blue[4] = {10, 70, 190, 250};   // varies with y only
  const int alpha[4] = {0, 50, 150, 200};   // varies with x only

  const Picture out = ResizeBilinear(source, 4, 4);
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(out.at(x, y), (Color32{std::uint8_t(red[y][x]), std::uint8_t(green[y][x]), std::uint8_t(blue[y]),
                                       std::uint8_t(alpha[x])}))
          << x << ", " << y;
}

// The definition in doubles: sample at (x + 0.5) * from / to - 0.5, clamped, blended, rounded half up.
Color32 Reference(const Picture& p, int tw, int th, int x, int y) {
  const auto axis = [](int i, int from, int to, int& i0, int& i1, double& t) {
    double s = (i + 0.5) * from / to - 0.5;
    s = std::clamp(s, 0.0, from - 1.0);
    i0 = static_cast<int>(s);
    i1 = std::min(i0 + 1, from - 1);
    t = s - i0;
  };
  int x0, x1, y0, y1;
  double tx, ty;
  axis(x, p.width, tw, x0, x1, tx);
  axis(y, p.height, th, y0, y1, ty);
  const auto channel = [&](std::uint8_t Color32::*c) {
    const double v = (p.at(x0, y0).*c * (1 - tx) + p.at(x1, y0).*c * tx) * (1 - ty) +
                     (p.at(x0, y1).*c * (1 - tx) + p.at(x1, y1).*c * tx) * ty;
    return static_cast<std::uint8_t>(std::floor(v + 0.5));
  };
  return {channel(&Color32::r), channel(&Color32::g), channel(&Color32::b), channel(&Color32::a)};
}

// Scale factors whose sample positions are multiples of 1/256, so the 8-bit weights are exact and
// the result must equal the definition to the last bit. Widths leave remainders of 8-pixel steps.
TEST(ResizeBilinear, MatchesTheDefinitionWhereWeightsAreExact) {
  const int sizes[][4] = {{5, 3, 20, 12}, {16, 16, 8, 8}, {9, 7, 18, 7}, {23, 2, 46, 8}, {64, 5, 16, 10}, {3, 9, 48, 9}};
  std::uint64_t seed = 70;
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1] << " to " << s[2] << " x " << s[3]);
    const Picture source = test::RandomPicture(s[0], s[1], seed++);
    const Picture out = ResizeBilinear(source, s[2], s[3]);
    ASSERT_EQ(out.width, s[2]);
    ASSERT_EQ(out.height, s[3]);
    for (int y = 0; y < s[3]; ++y)
      for (int x = 0; x < s[2]; ++x) ASSERT_EQ(out.at(x, y), Reference(source, s[2], s[3], x, y)) << x << ", " << y;
  }
}

TEST(ResizeBilinear, HalvingAveragesPairs) {
  Picture source(4, 1);
  const std::uint8_t v[4] = {10, 30, 101, 200};
  for (int x = 0; x < 4; ++x) source.at(x, 0) = {v[x], 0, 0, 255};
  const Picture out = ResizeBilinear(source, 2, 1);
  ASSERT_EQ(out.width, 2);
  EXPECT_EQ(out.at(0, 0).r, 20);
  EXPECT_EQ(out.at(1, 0).r, 151);  // 150.5 rounds up
}

TEST(ResizeBilinear, ConstantPictureStaysConstant) {
  const Color32 fill{12, 200, 77, 130};
  const int sizes[][4] = {{7, 5, 3, 11}, {1, 1, 9, 4}, {64, 64, 5, 5}, {3, 300, 301, 2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1] << " to " << s[2] << " x " << s[3]);
    const Picture out = ResizeBilinear(Picture(s[0], s[1], fill), s[2], s[3]);
    ASSERT_EQ(out.width, s[2]);
    ASSERT_EQ(out.height, s[3]);
    for (const Color32& c : out.pixels) ASSERT_EQ(c, fill);
  }
}

TEST(ResizeBilinear, SameSizeIsAnExactCopy) {
  const Picture source = test::RandomPicture(33, 21, 3);
  EXPECT_EQ(ResizeBilinear(source, 33, 21).pixels, source.pixels);
}

TEST(ResizeBilinear, NoPixelsInOrOutGivesAnEmptyPicture) {
  const Picture source(4, 4);
  const int targets[][2] = {{0, 0}, {0, 5}, {5, 0}, {-3, 4}, {4, -1}};
  for (const auto& t : targets) EXPECT_TRUE(ResizeBilinear(source, t[0], t[1]).empty());
  EXPECT_TRUE(ResizeBilinear(Picture(), 8, 8).empty());
  EXPECT_TRUE(ResizeBilinear(Picture(0, 3), 8, 8).pixels.empty());
}

}  // namespace
}  // namespace lotus

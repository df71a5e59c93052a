// Quarter and half turns: a hand table on a tiny picture, the defining formulas on sizes that cross
// the fast paths' blocks and tiles, and round trips.
#include <gtest/gtest.h>

#include <functional>

#include "media/PictureTesting.h"
#include "platform/media/Rotate.h"

namespace lotus {
namespace {

// Pixel n of the 3 x 2 source is (n, 0, 0, 255), numbered row by row from the bottom:
//   3 4 5   (top row, y = 1)
//   0 1 2   (bottom row, y = 0)
Picture Numbered() {
  Picture p(3, 2);
  for (int n = 0; n < 6; ++n) p.pixels[n] = Color32{std::uint8_t(n), 0, 0, 255};
  return p;
}

std::vector<int> Numbers(const Picture& p) {
  std::vector<int> n;
  for (const Color32& c : p.pixels) n.push_back(c.r);
  return n;
}

TEST(Rotate, TurnsOfANumberedPicture) {
  const struct {
    const char* name;
    Picture (*turn)(const Picture&);
    int width;
    int height;
    std::vector<int> rowsFromBottom;
  } cases[] = {
      // Seen from the top:  5 4 3 / 2 1 0
      {"half", RotateHalf, 3, 2, {5, 4, 3, 2, 1, 0}},
      // Counter-clockwise, seen from the top:  5 2 / 4 1 / 3 0
      {"left", RotateLeft, 2, 3, {3, 0, 4, 1, 5, 2}},
      // Clockwise, seen from the top:  0 3 / 1 4 / 2 5
      {"right", RotateRight, 2, 3, {2, 5, 1, 4, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture turned = c.turn(Numbered());
    EXPECT_EQ(turned.width, c.width);
    EXPECT_EQ(turned.height, c.height);
    EXPECT_EQ(Numbers(turned), c.rowsFromBottom);
  }
}

using Mapping = std::function<Color32(const Picture& old, int x, int y)>;

TEST(Rotate, AgreesWithTheDefinitionOnEverySize) {
  const struct {
    const char* name;
    Picture (*turn)(const Picture&);
    bool swapsSize;
    Mapping old;
  } turns[] = {
      {"half", RotateHalf, false,
       [](const Picture& p, int x, int y) { return p.at(p.width - 1 - x, p.height - 1 - y); }},
      {"left", RotateLeft, true, [](const Picture& p, int x, int y) { return p.at(y, p.height - 1 - x); }},
      {"right", RotateRight, true, [](const Picture& p, int x, int y) { return p.at(p.width - 1 - y, x); }},
  };
  // One pixel, single rows and columns, sizes off the 4-pixel blocks, and sizes across 64-pixel tiles.
  const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {4, 4}, {5, 6}, {67, 70}, {130, 9}, {8, 129}};
  std::uint64_t seed = 40;
  for (const auto& size : sizes) {
    const Picture source = test::RandomPicture(size[0], size[1], seed++);
    for (const auto& t : turns) {
      SCOPED_TRACE(testing::Message() << t.name << " of " << size[0] << " x " << size[1]);
      const Picture turned = t.turn(source);
      ASSERT_EQ(turned.width, t.swapsSize ? source.height : source.width);
      ASSERT_EQ(turned.height, t.swapsSize ? source.width : source.height);
      ASSERT_EQ(turned.pixels.size(), source.pixels.size());
      for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) ASSERT_EQ(turned.at(x, y), t.old(source, x, y)) << x << ", " << y;
    }
  }
}

TEST(Rotate, RoundTripsComeBackToTheStart) {
  const Picture start = test::RandomPicture(37, 90, 5);
  EXPECT_EQ(RotateLeft(RotateLeft(RotateLeft(RotateLeft(start)))).pixels, start.pixels);
  EXPECT_EQ(RotateRight(RotateLeft(start)).pixels, start.pixels);
  EXPECT_EQ(RotateHalf(RotateHalf(start)).pixels, start.pixels);
  EXPECT_EQ(RotateLeft(RotateLeft(start)).pixels, RotateHalf(start).pixels);
}

TEST(Rotate, IntoReusesATargetOfAnyShapeAndMayBeTheSource) {
  const Picture source = test::RandomPicture(6, 3, 12);
  Picture target = test::RandomPicture(50, 50, 13);
  RotateLeftInto(source, target);
  EXPECT_EQ(target.width, 3);
  EXPECT_EQ(target.height, 6);
  EXPECT_EQ(target.pixels, RotateLeft(source).pixels);

  Picture same = source;
  RotateRightInto(same, same);
  EXPECT_EQ(same.width, 3);
  EXPECT_EQ(same.pixels, RotateRight(source).pixels);
  RotateHalfInto(same, same);
  EXPECT_EQ(same.pixels, RotateHalf(RotateRight(source)).pixels);
}

TEST(Rotate, EmptyStaysEmpty) {
  for (auto turn : {RotateHalf, RotateLeft, RotateRight}) {
    EXPECT_TRUE(turn(Picture()).empty());
    EXPECT_TRUE(turn(Picture(0, 4)).pixels.empty());
  }
}

}  // namespace
}  // namespace lotus

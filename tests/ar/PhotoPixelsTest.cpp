/*
 * Checks the two pixel operations applied to a photo: turning it, and blending a scaled watermark
 * into the corner at (0, 0). Both change the pictures they are given in place, so the tests keep a
 * copy or build fresh ones for each case. Turns are compared pixel by pixel with a formula for
 * where each pixel came from. The watermark tests check its new size first, then which photo
 * pixels changed and to what colour.
 */
#include <gtest/gtest.h>

#include "ar/ArTestSupport.h"
#include "ar/Texture2DRotate.h"
#include "ar/TextureAddWaterMark.h"
#include "media/PictureTesting.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using Rotation = Texture2DRotate::Rotation;

// ---- Texture2DRotate

struct RotationCase {
  Rotation rotation;
  // True for the quarter turns, which make a W x H picture H x W.
  bool swapsSides;
  // The old pixel that lands at new (x, y), for an old picture of W x H.
  void (*source)(int x, int y, int W, int H, int& ox, int& oy);
};

TEST(Texture2DRotate, EveryPixelLandsWhereTheTurnPutsIt) {
  // With H = 3, Left fills new (2, 0) from old (0, 0): ox = y = 0 and oy = 3 - 1 - 2 = 0.
  const RotationCase cases[] = {
      {Rotation::Left, true, [](int x, int y, int, int H, int& ox, int& oy) { ox = y, oy = H - 1 - x; }},
      {Rotation::Right, true, [](int x, int y, int W, int, int& ox, int& oy) { ox = W - 1 - y, oy = x; }},
      {Rotation::HalfCircle, false, [](int x, int y, int W, int H, int& ox, int& oy) { ox = W - 1 - x, oy = H - 1 - y; }},
  };
  // Unequal sides make a mix-up of width and height show.
  constexpr int W = 5, H = 3;
  const Picture before = test::DistinctPicture(W, H);
  for (const RotationCase& c : cases) {
    Picture p = before;
    Texture2DRotate::Rotate(p, c.rotation);
    // The sizes are asserted, not just expected, because the loops below index the old picture by
    // them.
    ASSERT_EQ(p.width, c.swapsSides ? H : W);
    ASSERT_EQ(p.height, c.swapsSides ? W : H);
    ASSERT_EQ(p.pixels.size(), before.pixels.size());
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        int ox = 0, oy = 0;
        c.source(x, y, W, H, ox, oy);
        EXPECT_EQ(p.at(x, y), before.at(ox, oy)) << "rotation " << int(c.rotation) << " at " << x << ", " << y;
      }
  }
}

// Reversing the pixel array is a half turn of the picture, and a left turn followed by a half turn
// is a right turn.
TEST(Texture2DRotate, RightIsLeftWithItsPixelArrayReversed) {
  Picture left = test::RandomPicture(7, 4, 11), right = left;
  Texture2DRotate::Rotate(left, Rotation::Left);
  Texture2DRotate::Rotate(right, Rotation::Right);
  std::reverse(left.pixels.begin(), left.pixels.end());
  EXPECT_EQ(left.pixels, right.pixels);
}

TEST(Texture2DRotate, AnUnknownRotationLeavesThePictureAsItWas) {
  test::LogCapture log;
  const Picture before = test::DistinctPicture(4, 2);
  Picture p = before;
  // The cast makes a value that matches no enumerator; the call must log it and return before
  // touching size or pixels.
  Texture2DRotate::Rotate(p, static_cast<Rotation>(7));
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.pixels, before.pixels);
  EXPECT_TRUE(log.Contains("rotation 7 is none of Left, Right, HalfCircle"));
}

// ---- TextureAddWaterMark

constexpr Color32 kPhoto{10, 200, 30, 255};

// A watermark whose pixels are opaque blue, so a blended pixel is the watermark's colour.
Picture OpaqueMark(int w, int h) { return Picture(w, h, Color32{0, 0, 255, 255}); }

struct ScaleCase {
  int photoW, photoH, markW, markH;
  int expectW, expectH;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ScaleCase;
// otherwise a failing case prints as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
  *out << c.markW << " x " << c.markH << " on " << c.photoW << " x " << c.photoH;
}

class WatermarkScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WatermarkScale, TheLongSideOfThePhotoSetsTheFactorAndOnlyTheCornerIsBlended) {
  const ScaleCase c = GetParam();
  Picture mark = OpaqueMark(c.markW, c.markH);
  Picture photo(c.photoW, c.photoH, kPhoto);
  // The mark itself is resized, so reusing it for a second photo would start from the scaled size.
  TextureAddWaterMark::AddWatermark(mark, photo);
  EXPECT_EQ(mark.width, c.expectW);
  EXPECT_EQ(mark.height, c.expectH);
  ASSERT_EQ(photo.width, c.photoW);
  ASSERT_EQ(photo.height, c.photoH);
  const Color32 marked{0, 0, 255, 255};
  EXPECT_EQ(photo.at(0, 0), marked);
  EXPECT_EQ(photo.at(c.expectW - 1, c.expectH - 1), marked);
  // These two reads need a photo larger than the scaled mark on both sides; marks that cover the
  // photo have their own test below.
  EXPECT_EQ(photo.at(c.expectW, 0), kPhoto) << "right of the mark";
  EXPECT_EQ(photo.at(0, c.expectH), kPhoto) << "above the mark";
  EXPECT_EQ(photo.at(c.photoW - 1, c.photoH - 1), kPhoto);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, WatermarkScale,
    ::testing::Values(ScaleCase{1080, 1920, 300, 100, 300, 100},   // the size it is drawn for
                      ScaleCase{1440, 2560, 300, 100, 400, 133},   // x 2560 / 1920, truncated
                      ScaleCase{2560, 1440, 300, 100, 400, 133},   // landscape: its width is the long side
                      ScaleCase{720, 1280, 301, 101, 200, 67}));   // 301 x 0.667 = 200.7, 101 x 0.667 = 67.3

TEST(TextureAddWaterMark, AlphaBlendsFromThePhotoToTheWatermark) {
  struct Case {
    std::uint8_t alpha;
    Color32 expected;
  };
  // From (10, 200, 30) towards (250, 0, 90): alpha 0 keeps the photo, 255 replaces it, 51 (0.2) is a fifth.
  const Case cases[] = {{0, kPhoto}, {255, {250, 0, 90, 255}}, {51, {58, 160, 42, 255}}};
  // On a 1080 x 1920 photo the factor is 1, so the mark stays 2 x 2 and (1, 1) is its last pixel.
  // For alpha 51, red is 10 + 0.2 x 240 = 58 and green 200 - 0.2 x 200 = 160.
  for (const Case& c : cases) {
    Picture mark(2, 2, Color32{250, 0, 90, c.alpha});
    Picture photo(1080, 1920, kPhoto);
    TextureAddWaterMark::AddWatermark(mark, photo);
    EXPECT_EQ(photo.at(1, 1), c.expected) << "alpha " << int(c.alpha);
  }
}

TEST(TextureAddWaterMark, AWatermarkLargerThanThePhotoBlendsWhereTheyOverlap) {
  // The factor is 48 / 1920 = 0.025. The scaled mark exceeds the photo both ways, so blending must
  // stop at the photo's edges, and every photo pixel turns blue.
  Picture mark = OpaqueMark(3840, 200);  // on a 48-pixel photo: 96 x 5
  Picture photo(48, 3, kPhoto);
  TextureAddWaterMark::AddWatermark(mark, photo);
  EXPECT_EQ(mark.width, 96);
  EXPECT_EQ(mark.height, 5);
  for (const Color32& p : photo.pixels) EXPECT_EQ(p, (Color32{0, 0, 255, 255}));
}

TEST(TextureAddWaterMark, AnEmptyPictureIsRefusedAndChangesNothing) {
  test::LogCapture log;
  Picture empty;
  Picture photo(20, 20, kPhoto);
  TextureAddWaterMark::AddWatermark(empty, photo);
  EXPECT_TRUE(log.Contains("the watermark has no pixels"));
  for (const Color32& p : photo.pixels) EXPECT_EQ(p, kPhoto);
  Picture mark = OpaqueMark(4, 4);
  // An empty photo has a long side of 0, and scaling by that would shrink the mark to nothing, so
  // the refusal has to come before the resize.
  TextureAddWaterMark::AddWatermark(mark, empty);
  EXPECT_EQ(mark.width, 4) << "the watermark is not resized for a photo without pixels";
}

}  // namespace
}  // namespace lotus

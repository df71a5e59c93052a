/*
 * Checks how a camera picture is judged to show a known reference by its shares of red, yellow and
 * dark pixels. The colour rules come first, one pixel at a time, then the reference's shares, the
 * decision that compares camera counts with them, and counting in pieces. Both sides look at one
 * pixel in ten, so the pictures are built with chosen colours at those places and a filler between
 * them. Reference and camera have separate rules with their own limits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ar/ColorShareDetection.h"
#include "media/PictureTesting.h"

namespace lotus {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kYellow{200, 160, 100, 255};  // yellow to the camera rules
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kGrey{128, 128, 128, 255};

TEST(ColorShareDetection, TheClassRulesAreStrictOnTheirThresholds) {
  struct Case {
    bool (*rule)(Color32);
    const char* name;
    Color32 c;
    bool expected;
  };
  // Neighbouring values straddle a limit: with g = 4 the red limit is 7, so 7 fails and 8 passes;
  // 76 / 255 = 0.298 and 77 / 255 = 0.302 lie on either side of 0.3.
  const Case cases[] = {
      {IsCameraRed, "camera red", {7, 4, 0, 255}, false},  // r = 1.75 g exactly
      {IsCameraRed, "camera red", {8, 4, 0, 255}, true},
      {IsCameraRed, "camera red", {176, 0, 100, 255}, true},
      {IsCameraRed, "camera red", {175, 0, 100, 255}, false},  // r = 1.75 b exactly
      {IsCameraYellow, "camera yellow", kYellow, true},
      {IsCameraYellow, "camera yellow", {75, 100, 0, 255}, false},    // r = 0.75 g
      {IsCameraYellow, "camera yellow", {165, 100, 0, 255}, false},   // r = 1.65 g
      {IsCameraYellow, "camera yellow", {125, 125, 100, 255}, false}, // r = g = 1.25 b
      {IsCameraDark, "camera dark", {140, 0, 0, 255}, true},          // 140 / 255 < 0.55
      {IsCameraDark, "camera dark", {141, 0, 0, 255}, false},
      {IsReferenceRed, "reference red", {201, 100, 100, 255}, true},
      {IsReferenceRed, "reference red", {200, 100, 100, 255}, false},
      {IsReferenceYellow, "reference yellow", {130, 100, 50, 255}, true},
      {IsReferenceYellow, "reference yellow", {135, 100, 0, 255}, false},  // r = 1.35 g
      {IsReferenceYellow, "reference yellow", {100, 100, 0, 255}, false},  // g = r
      {IsReferenceDark, "reference dark", {76, 0, 0, 255}, true},          // 76 / 255 < 0.3
      {IsReferenceDark, "reference dark", {77, 0, 0, 255}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.c), c.expected) << c.name << " " << c.c;
}

// Samples at indices 0, 10, 20, ...; every other pixel holds `filler`, which must not count.
Picture Sampled(const std::vector<Color32>& samples, Color32 filler) {
  // The width is a whole number of strides, so the picture yields exactly samples.size() samples.
  Picture p(static_cast<int>(samples.size() * kColorSampleStride), 1, filler);
  for (std::size_t k = 0; k < samples.size(); ++k) p.pixels[k * kColorSampleStride] = samples[k];
  return p;
}

TEST(ColorShareDetection, TheReferenceSharesCountEveryTenthPixel) {
  // The filler is yellow to the reference rules, so a y_ratio above 0 would show that pixels
  // between the samples were counted.
  const auto shares = ReferenceRatios(Sampled({kRed, kBlack}, Color32{130, 100, 50, 255}));
  ASSERT_TRUE(shares);
  EXPECT_FLOAT_EQ(shares->r_ratio, 0.5f);
  EXPECT_FLOAT_EQ(shares->y_ratio, 0.0f);
  EXPECT_FLOAT_EQ(shares->b_ratio, 0.5f);
  // 21 pixels hold three samples: 0, 10 and 20.
  Picture odd(21, 1, kGrey);
  // Index 20 is the last pixel; a sample count of 21 / 10 rounded down would miss it.
  odd.pixels[20] = kRed;
  EXPECT_FLOAT_EQ(ReferenceRatios(odd)->r_ratio, 1.0f / 3);
  EXPECT_FALSE(ReferenceRatios(Picture()));
}

TEST(ColorShareDetection, TheDecisionComparesStrictlyAndAReferenceWithoutYellowNeedsOneYellowSample) {
  const ColorShares reference{0.5f, 0.0f, 0.5f};
  struct Case {
    const char* what;
    std::vector<Color32> samples;
    bool inView;
  };
  // With eight samples a share moves in steps of 0.125. Three reds give 0.375, which equals 0.75 x
  // 0.5 and fails; four give 0.5. One dark sample (0.125) is too few, two (0.25) are enough.
  const Case cases[] = {
      {"red share exactly 0.75 r_ratio", {kRed, kRed, kRed, kYellow, kBlack, kBlack, kBlack, kBlack}, false},
      {"one sample more red, one yellow", {kRed, kRed, kRed, kRed, kYellow, kBlack, kBlack, kBlack}, true},
      {"no yellow sample at all", {kRed, kRed, kRed, kRed, kBlack, kBlack, kBlack, kBlack}, false},
      {"too little dark", {kRed, kRed, kRed, kRed, kRed, kRed, kYellow, kBlack}, false},
      {"just enough dark", {kRed, kRed, kRed, kRed, kRed, kYellow, kBlack, kBlack}, true},
  };
  for (const Case& c : cases) {
    // A yellow filler would wrongly satisfy the case without yellow samples if it were counted.
    const ColorCounts counts = CountCameraSamples(Sampled(c.samples, kYellow));
    EXPECT_EQ(counts.samples, c.samples.size()) << c.what;
    EXPECT_EQ(PictureInView(counts, reference), c.inView) << c.what;
  }
  EXPECT_FALSE(PictureInView(ColorCounts{}, ColorShares{})) << "no samples, no picture";
}

TEST(ColorShareDetection, CountingInChunksGivesTheCountsOfOneGo) {
  const Picture capture = test::RandomPicture(123, 45, 77, true);
  const ColorCounts whole = CountCameraSamples(capture);
  ColorCounts chunked;
  // Each call adds to chunked and returns how many samples it took; 0 ends the loop. The 5535
  // pixels hold 554 samples, so the last chunk has one instead of seven.
  std::size_t first = 0;
  while (std::size_t added = CountCameraSamples(capture, first, 7, chunked)) first += added;
  EXPECT_EQ(first, ColorSampleCount(capture));
  EXPECT_EQ(chunked.samples, whole.samples);
  EXPECT_EQ(chunked.red, whole.red);
  EXPECT_EQ(chunked.yellow, whole.yellow);
  EXPECT_EQ(chunked.dark, whole.dark);
  EXPECT_GT(whole.red + whole.yellow + whole.dark, 0u) << "the random picture exercises the rules";
}

}  // namespace
}  // namespace lotus

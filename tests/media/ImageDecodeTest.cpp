// DecodeImage on files made by libpng's and libjpeg's own encoders, in every PNG format.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "media/PictureTesting.h"
#include "media/SampleFiles.h"
#include "platform/media/ImageCodec.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::LibpngFile;
using test::LogCapture;

// A PNG case: the file's samples for each pixel (x, y counted from the top) and the RGBA it must give.
struct PngCase {
  std::string name;
  // Holds the format only; the rows stay empty here and Build fills them in a copy.
  LibpngFile file;
  // Gives one value per channel at the file's own bit depth, before packing: a palette index, a
  // grey level, or two to four channels.
  std::function<std::vector<unsigned>(int x, int y)> samples;
  std::function<Color32(int x, int y)> expected;
};

// Sets the fields the cases have in common. A palette, its alpha or a key colour is added by the
// caller where the colour type needs one.
LibpngFile Format(int width, int height, int colorType, int bitDepth, bool interlaced = false) {
  LibpngFile f;
  f.width = width;
  f.height = height;
  f.colorType = colorType;
  f.bitDepth = bitDepth;
  f.interlaced = interlaced;
  return f;
}

// Keeps the low eight bits, so 300 becomes 44. The explicit cast is needed because a braced
// Color32 or palette entry does not accept a narrowing conversion.
std::uint8_t B(unsigned v) { return static_cast<std::uint8_t>(v); }

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  {
    LibpngFile f = Format(5, 3, PNG_COLOR_TYPE_PALETTE, 2);
    f.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    f.paletteAlpha = {255, 128, 0};  // the fourth entry keeps the implied 255
    // Local copies for the lambda to capture by value. The cases are used after this block has
    // ended, so a reference would dangle.
    const auto palette = f.palette;
    const std::vector<std::uint8_t> alpha = {255, 128, 0, 255};
    cases.push_back({"palette 2-bit with transparency", f, [](int x, int y) { return std::vector<unsigned>{unsigned(x + y) % 4}; },
                     [=](int x, int y) {
                       // The same index as in the samples: pixel (4, 2) gives 6 % 4 = 2, which is
                       // blue with alpha 0. Its colour must survive although it is fully
                       // transparent.
                       const int i = (x + y) % 4;
                       return Color32{palette[i].red, palette[i].green, palette[i].blue, alpha[i]};
                     }});
  }
  // Nine one-bit pixels take one byte and one bit, so each row ends in padding that must not turn
  // into pixels. Sample 1 has to scale up to 255, not stay 1.
  cases.push_back({"grey 1-bit", Format(9, 2, PNG_COLOR_TYPE_GRAY, 1),
                   [](int x, int y) { return std::vector<unsigned>{unsigned(x ^ y) & 1u}; },
                   [](int x, int y) {
                     const std::uint8_t v = ((x ^ y) & 1) ? 255 : 0;
                     return Color32{v, v, v, 255};
                   }});
  // The largest sample is 2 * 4 + 1 * 7 = 15, the most that four bits hold.
  cases.push_back({"grey 4-bit", Format(3, 2, PNG_COLOR_TYPE_GRAY, 4),
                   [](int x, int y) { return std::vector<unsigned>{unsigned(x * 4 + y * 7)}; },
                   [](int x, int y) {
                     // 255 / 15 = 17, so multiplying by 17 stretches four bits over the full
                     // range: 0 stays 0, 11 becomes 187 and 15 becomes 255.
                     const std::uint8_t v = B((x * 4 + y * 7) * 17);
                     return Color32{v, v, v, 255};
                   }});
  {
    LibpngFile f = Format(4, 2, PNG_COLOR_TYPE_GRAY, 8);
    // The last field is the grey level. Only pixel (1, 0) has the sample 60; its neighbour (1, 1)
    // has 61 and must stay opaque, so the match has to be exact.
    f.keyColour = png_color_16{0, 0, 0, 0, 60};
    cases.push_back({"grey 8-bit with a transparent key", f,
                     [](int x, int y) { return std::vector<unsigned>{unsigned(x * 60 + y)}; },
                     [](int x, int y) {
                       const std::uint8_t v = B(x * 60 + y);
                       return Color32{v, v, v, std::uint8_t(v == 60 ? 0 : 255)};
                     }});
  }
  // Alpha falls by row: 255, 155, 55. The grey values are expected unchanged beside it, so the
  // colour must not be multiplied by alpha.
  cases.push_back({"grey and alpha 8-bit", Format(4, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8),
                   [](int x, int y) { return std::vector<unsigned>{unsigned(x * 50), unsigned(255 - y * 100)}; },
                   [](int x, int y) { return Color32{B(x * 50), B(x * 50), B(x * 50), B(255 - y * 100)}; }});
  // 16-bit samples of k * 257 are exactly k in 8 bits, whichever rounding a decoder uses.
  cases.push_back({"grey 16-bit", Format(3, 3, PNG_COLOR_TYPE_GRAY, 16),
                   [](int x, int y) { return std::vector<unsigned>{unsigned(x * 40 + y) * 257u}; },
                   [](int x, int y) { return Color32{B(x * 40 + y), B(x * 40 + y), B(x * 40 + y), 255}; }});
  {
    LibpngFile f = Format(3, 2, PNG_COLOR_TYPE_RGB, 8);
    // The key is red 10, green 20, blue 30, which only the top left pixel has. Pixel (1, 0) is 20,
    // 20, 30: two channels match, and it must still be opaque.
    f.keyColour = png_color_16{0, 10, 20, 30, 0};
    cases.push_back({"RGB 8-bit with a transparent key", f,
                     [](int x, int y) { return std::vector<unsigned>{unsigned(10 * (x + y + 1)), 20, 30}; },
                     [](int x, int y) {
                       const bool key = x + y == 0;
                       return Color32{B(10 * (x + y + 1)), 20, 30, std::uint8_t(key ? 0 : 255)};
                     }});
  }
  // Each sample is an 8-bit value times 257, at most 200 * 257 = 51400, so it fits in 16 bits and
  // comes back exactly. Red follows x and green follows y, which would expose swapped axes.
  cases.push_back({"RGB 16-bit", Format(4, 2, PNG_COLOR_TYPE_RGB, 16),
                   [](int x, int y) { return std::vector<unsigned>{x * 257u * 60, y * 257u * 200, 257u * 7}; },
                   [](int x, int y) { return Color32{B(x * 60), B(y * 200), 7, 255}; }});
  // Alpha runs from 0 to 7, so these pixels are nearly or fully transparent, yet their colours are
  // expected in full.
  cases.push_back({"RGBA 16-bit", Format(2, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16),
                   [](int x, int y) { return std::vector<unsigned>{257u * 9, x * 257u * 100, y * 257u * 90, 257u * (x + 3 * y)}; },
                   [](int x, int y) { return Color32{9, B(x * 100), B(y * 90), B(x + 3 * y)}; }});
  // Nine columns reach past the 8 x 8 block of PNG's interlacing, and seven rows do not fill it,
  // so the passes have uneven sizes.
  cases.push_back({"RGB 8-bit interlaced", Format(9, 7, PNG_COLOR_TYPE_RGB, 8, true),
                   [](int x, int y) { return std::vector<unsigned>{unsigned(x * 28), unsigned(y * 36), unsigned(x * y)}; },
                   [](int x, int y) { return Color32{B(x * 28), B(y * 36), B(x * y), 255}; }});
  {
    // With y from 0 to 10, x * 11 + y differs for each pixel and runs from 0 to 109. A pixel that
    // an interlace pass puts in the wrong place therefore shows a wrong colour.
    LibpngFile f = Format(10, 11, PNG_COLOR_TYPE_PALETTE, 8, true);
    for (int i = 0; i < 200; ++i) f.palette.push_back({B(i), B(255 - i), B(i * 3)});
    cases.push_back({"palette 8-bit interlaced", f,
                     [](int x, int y) { return std::vector<unsigned>{unsigned(x * 11 + y) % 200}; },
                     [](int x, int y) {
                       const int i = (x * 11 + y) % 200;
                       return Color32{B(i), B(255 - i), B(i * 3), 255};
                     }});
  }
  // With a single pixel only the first of the seven interlace passes holds data; the decoder has
  // to step over the empty ones.
  cases.push_back({"RGBA 8-bit interlaced, smaller than one block", Format(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
                   [](int, int) { return std::vector<unsigned>{1, 2, 3, 4}; },
                   [](int, int) { return Color32{1, 2, 3, 4}; }});
  return cases;
}

// Works on a copy of the case's file, so the case can be built again. It joins the samples of a
// row from left to right, packs them to the bit depth and adds the rows from the top, the order in
// which a PNG stores them.
std::vector<std::uint8_t> Build(const PngCase& c) {
  LibpngFile f = c.file;
  for (int y = 0; y < f.height; ++y) {
    std::vector<unsigned> row;
    for (int x = 0; x < f.width; ++x)
      for (unsigned s : c.samples(x, y)) row.push_back(s);
    f.rows.push_back(test::PackRow(row, f.bitDepth));
  }
  return test::WriteWithLibpng(f);
}

TEST(DecodePng, EveryColourTypeAndDepthGivesRgba8BottomUp) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const auto picture = DecodeImage(Build(c));
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(log.lines().empty());
    // The sizes are asserted before the pixel loop, which reads the picture by the file's width
    // and height.
    ASSERT_EQ(picture->width, c.file.width);
    ASSERT_EQ(picture->height, c.file.height);
    // The file's rows count from the top and the picture's from the bottom, so in a picture 3
    // high, file row 0 is found at row 2.
    for (int y = 0; y < c.file.height; ++y)
      for (int x = 0; x < c.file.width; ++x)
        ASSERT_EQ(picture->at(x, c.file.height - 1 - y), c.expected(x, y)) << "file pixel " << x << ", " << y;
  }
}

// Each channel within `tolerance` of what was written: JPEG is lossy.
void ExpectNear(const Color32& got, const Color32& want, int tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance) << got << " vs " << want;
  EXPECT_NEAR(got.g, want.g, tolerance) << got << " vs " << want;
  EXPECT_NEAR(got.b, want.b, tolerance) << got << " vs " << want;
  // Alpha is compared exactly: a JPEG stores none, so it is filled in and not subject to loss.
  EXPECT_EQ(got.a, 255);
}

// 32 x 32 in four flat quadrants, top-down: red, green / blue, white.
test::JpegSource Quadrants() {
  test::JpegSource s{32, 32, 3, {}};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The edges at 16 fall on JPEG block borders, also where colour is stored at half size, so
      // one quadrant's colour does not bleed into the next inside a block.
      const bool right = x >= 16, bottom = y >= 16;
      const Color32 c = !bottom ? (right ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255})
                                : (right ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255});
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
    }
  return s;
}

TEST(DecodeJpeg, ColourFileGivesItsColoursWithTheTopRowLast) {
  LogCapture log;
  const auto picture = DecodeImage(test::WriteWithLibjpeg(Quadrants()));
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(picture->width, 32);
  ASSERT_EQ(picture->height, 32);
  // The picture counts rows from the bottom: the file's top quadrants are at y >= 16.
  ExpectNear(picture->at(8, 24), {255, 0, 0, 255}, 12);
  // The four probes sit in the middle of their quadrants, away from the edges. Since the colours
  // all differ, a flip in either direction would fail.
  ExpectNear(picture->at(24, 24), {0, 255, 0, 255}, 12);
  ExpectNear(picture->at(8, 8), {0, 0, 255, 255}, 12);
  ExpectNear(picture->at(24, 8), {255, 255, 255, 255}, 12);
}

TEST(DecodeJpeg, GreyAndCmykFilesBecomeRgba) {
  test::JpegSource grey{16, 8, 1, {}};
  // Each row is one flat grey, from 0 at the top to 210 at the bottom, so the order of the rows
  // can be read from any column.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) grey.samples.push_back(static_cast<std::uint8_t>(y * 30));
  // Inverted CMYK as Adobe writes it: full magenta and yellow ink, no black, is red.
  test::JpegSource cmyk{16, 16, 4, {}};
  // In the inverted form 255 means no ink and 0 means full ink, so 255, 0, 0, 255 is no cyan, full
  // magenta, full yellow and no black.
  for (int i = 0; i < 16 * 16; ++i) cmyk.samples.insert(cmyk.samples.end(), {255, 0, 0, 255});

  LogCapture log;
  const auto g = DecodeImage(test::WriteWithLibjpeg(grey));
  ASSERT_TRUE(g.has_value());
  for (int y = 0; y < 8; ++y) {
    const std::uint8_t v = static_cast<std::uint8_t>((7 - y) * 30);  // file row 7 - y
    ExpectNear(g->at(5, y), {v, v, v, 255}, 4);
    // The tolerance above would let the channels drift apart; grey has to give equal red and blue.
    EXPECT_EQ(g->at(5, y).r, g->at(5, y).b);
  }
  const auto c = DecodeImage(test::WriteWithLibjpeg(cmyk));
  ASSERT_TRUE(c.has_value());
  ExpectNear(c->at(7, 7), {255, 0, 0, 255}, 6);
  // The capture covers both decodes, so neither the grey nor the CMYK file may log a line.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace lotus

// EncodePng read back by our decoder and by libpng's simplified API, which shares no code with it.
#include <gtest/gtest.h>

#include "media/PictureTesting.h"
#include "media/SampleFiles.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::LogCapture;

// libpng gives rows top-down; the picture counts them from the bottom.
void ExpectSamePixels(const test::LibpngPixels& file, const Picture& want) {
  ASSERT_EQ(file.width, want.width);
  ASSERT_EQ(file.height, want.height);
  for (int row = 0; row < file.height; ++row)
    for (int x = 0; x < file.width; ++x) {
      const std::uint8_t* p = &file.rgba[(static_cast<std::size_t>(row) * file.width + x) * 4];
      ASSERT_EQ((Color32{p[0], p[1], p[2], p[3]}), want.at(x, want.height - 1 - row)) << "file row " << row << ", x " << x;
    }
}

struct Shape {
  int width;
  int height;
};

// Widths that leave every remainder of the 16- and 8-byte steps and of the filter's samples.
constexpr Shape kShapes[] = {{1, 1}, {3, 2}, {5, 7}, {17, 5}, {70, 33}, {301, 4}};

TEST(EncodePng, RoundTripsPixelExactThroughBothDecoders) {
  std::uint64_t seed = 1;
  for (const Shape& s : kShapes)
    for (PngChannels channels : {PngChannels::Rgb, PngChannels::Rgba}) {
      const bool rgba = channels == PngChannels::Rgba;
      SCOPED_TRACE(testing::Message() << s.width << " x " << s.height << (rgba ? " RGBA" : " RGB"));
      const Picture picture = test::RandomPicture(s.width, s.height, seed++);
      const Picture want = rgba ? picture : test::Opaque(picture);
      const std::vector<std::uint8_t> file = EncodePng(picture, channels);

      const auto ours = DecodeImage(file);
      ASSERT_TRUE(ours.has_value());
      EXPECT_EQ(ours->pixels, want.pixels);
      const auto reference = test::ReadWithLibpng(file);
      ASSERT_TRUE(reference.has_value());
      ExpectSamePixels(*reference, want);
    }
}

// Smooth content makes the filter choice vary; flat areas make long matches. Every level, including
// the clamped ones, must give a valid file.
TEST(EncodePng, EveryLevelGivesTheSamePixels) {
  Picture picture(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      picture.at(x, y) = x < 20 ? Color32{200, 10, 10, 255}
                                : Color32{std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t((x * y) & 0xFF), 128};
  std::size_t stored = 0;
  for (int level : {-3, 0, 1, 2, 6, 12, 40}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    const std::vector<std::uint8_t> file = EncodePng(picture, PngChannels::Rgba, level);
    const auto reference = test::ReadWithLibpng(file);
    ASSERT_TRUE(reference.has_value());
    ExpectSamePixels(*reference, picture);
    if (level == 0) stored = file.size();
    if (level > 0) {
      EXPECT_LT(file.size(), stored);
    }
  }
}

TEST(EncodePng, FileStartsWithThePicturesTopRow) {
  Picture picture(4, 3, Color32{0, 0, 255, 255});
  picture.at(0, 0) = Color32{255, 0, 0, 255};  // bottom-left
  picture.at(0, 2) = Color32{0, 255, 0, 255};  // top-left
  const auto file = test::ReadWithLibpng(EncodePng(picture, PngChannels::Rgb));
  ASSERT_TRUE(file.has_value());
  const auto pixel = [&](int row, int x) {
    const std::uint8_t* p = &file->rgba[(static_cast<std::size_t>(row) * 4 + x) * 4];
    return Color32{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(pixel(2, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(pixel(1, 0), (Color32{0, 0, 255, 255}));
}

// Over 16 MiB of compressed data, so the pixels span more than one IDAT chunk.
TEST(EncodePng, LargeIncompressiblePictureSpansSeveralChunks) {
  const Picture picture = test::RandomPicture(2100, 2100, 77);
  const std::vector<std::uint8_t> file = EncodePng(picture, PngChannels::Rgba);
  std::size_t chunks = 0;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t length = std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
                                 std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    if (std::equal(file.begin() + at + 4, file.begin() + at + 8, "IDAT")) ++chunks;
    at += 12 + length;
  }
  EXPECT_GE(chunks, 2u);
  const auto ours = DecodeImage(file, {4096, 4096, 1u << 24});
  ASSERT_TRUE(ours.has_value());
  EXPECT_EQ(ours->pixels, picture.pixels);
}

TEST(EncodePng, NothingToWriteGivesNoBytesAndALogLine) {
  Picture inconsistent(3, 3);
  inconsistent.pixels.pop_back();
  for (const Picture& p : {Picture(), Picture(0, 5), inconsistent}) {
    LogCapture log;
    EXPECT_TRUE(EncodePng(p, PngChannels::Rgba).empty());
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

}  // namespace
}  // namespace lotus

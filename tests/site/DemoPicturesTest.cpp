/*
 * Checks the small drawing surface behind the demo pictures and then the files written from it.
 * Blending and edge smoothing are read pixel by pixel; the written files are compared with a fresh
 * drawing of the same picture, by size for PNG and by their markers for JPEG.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include "SiteTestSupport.h"
#include "tools/site/CommandLine.h"
#include "tools/site/DemoPictures.h"

namespace lotus::site::test {
namespace {

TEST(RasterTest, BlendsStraightAlphaOverTransparencyWithoutDarkening) {
  Raster r(4, 4);
  // Half-covering paint on an empty surface must keep its colour. Mixing it with the transparent
  // black below would give about 200 * 128 / 255 = 100 for red instead of 200.
  r.Rect(0, 0, 4, 4, {200, 100, 50, 128});
  const Rgba once = r.At(1, 1);
  EXPECT_EQ(once.r, 200);
  EXPECT_EQ(once.g, 100);
  EXPECT_EQ(once.b, 50);
  EXPECT_EQ(once.a, 128);
  r.Rect(0, 0, 2, 4, {0, 0, 255, 255});
  EXPECT_EQ(r.At(0, 0).b, 255);
  EXPECT_EQ(r.At(0, 0).a, 255);
  EXPECT_EQ(r.At(3, 0).b, 50) << "outside the second box";
  Raster edge(8, 8);
  // The rim reaches 4 + 2.5 = 6.5, inside the column that starts at 6, hence the partial alpha
  // expected there.
  edge.Circle({4, 4}, 2.5, {255, 255, 255, 255});
  EXPECT_EQ(edge.At(4, 4).a, 255);
  EXPECT_EQ(edge.At(0, 0).a, 0);
  const int rim = edge.At(6, 4).a;
  EXPECT_GT(rim, 0) << "a pixel the rim crosses is partly covered";
  EXPECT_LT(rim, 255);
}

TEST(DemoPicturesTest, MakePicturesWritesDecodableFilesOfTheDrawnSize) {
  TempDir dir;
  const char* argv[] = {"lotusar-site", "--make-pictures", dir.path().c_str()};
  std::ostringstream out, err;
  ASSERT_EQ(RunSiteCommandLine(3, argv, out, err), 0) << err.str();
  for (const DemoPicture& p : DemoPictures()) {
    // Icons land directly in the given folder, the other pictures in its pictures subfolder.
    const std::string file = dir.path() + (p.icon ? "/" : "/pictures/") + p.name;
    const Raster drawn = p.draw();
    if (p.name.ends_with(".jpg")) {
      const std::string bytes = ReadFile(file);
      ASSERT_GT(bytes.size(), 1000u) << file;
      // A JPEG opens with these bytes and closes with the end marker checked next, so a file cut
      // short fails.
      EXPECT_EQ(bytes.substr(0, 3), "\xff\xd8\xff") << file;
      EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xff\xd9") << file;
      EXPECT_GE(drawn.width(), 200) << file;
      continue;
    }
    png_image image;
    // libpng's simplified API needs the structure zeroed and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file << ": " << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(drawn.width())) << file;
    EXPECT_EQ(image.height, static_cast<png_uint_32>(drawn.height())) << file;
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << file;
    // Only the header was read, so the reader's state has to be released by hand.
    png_image_free(&image);
    if (p.icon) {
      EXPECT_EQ(drawn.width(), 64);
      EXPECT_EQ(drawn.At(0, 0).a, 0) << p.name << ": the corners are see-through";
      EXPECT_GT(drawn.At(32, 32).a, 200) << p.name;
    }
  }
}

TEST(DemoPicturesTest, ReportsAFolderItCannotMake) {
  TempDir dir;
  // A plain file stands where a parent folder is needed, so making the folder fails whatever
  // rights the user has.
  const std::string blocker = dir.Write("file", "x");
  std::string error;
  EXPECT_FALSE(WriteDemoPictures(blocker + "/inside", &error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

}  // namespace
}  // namespace lotus::site::test

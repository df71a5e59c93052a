// The photo of the printed picture that the tracker demo's phone camera sees on a 540 x 960 screen:
// the picture held close, filling the part of the screen that the colour detector's frame copy takes,
// on the light border of the bands it leaves out. Drawn here so it can be made again: set
// LOTUS_WRITE_TRACKED_ASSETS to write it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tracked/TrackedPictures.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"

namespace lotus {
namespace {

TEST(TrackedAssets, ThePortraitPhotoIsTheDrawnPicture) {
  const std::string path = std::string(LOTUS_SOURCE_DIR) + "/assets/ar/reference_photo_portrait.png";
  const Picture drawn = test::PortraitReferencePhoto(540, 960);
  if (std::getenv("LOTUS_WRITE_TRACKED_ASSETS") != nullptr) {
    std::string error;
    ASSERT_TRUE(WritePngFile(path, drawn, PngChannels::Rgb, &error)) << error;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto read = DecodeImage(bytes, {}, path);
  ASSERT_TRUE(read) << path;
  EXPECT_TRUE(read->width == drawn.width && read->height == drawn.height && read->pixels == drawn.pixels)
      << path << " differs from its drawing";
}

}  // namespace
}  // namespace lotus

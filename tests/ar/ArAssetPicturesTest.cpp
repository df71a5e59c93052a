/*
 * Holds the committed picture files to the code that draws them, and checks that the pictures are
 * fit for their use. Files are read back through the module's own image decoder and compared pixel
 * by pixel with a fresh drawing. The watermarks are checked for their mix of clear and solid
 * pixels, and the reference photo is run through the same cropping, counting and matching steps as
 * a camera frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ar/ArAssetPictures.h"
#include "ar/ColorShareDetection.h"
#include "ar/TextureCapture.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"

namespace lotus {
namespace {

// A file that is missing or cannot be opened yields no bytes and so no picture, which the callers
// report as a failed assertion.
std::optional<Picture> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return std::nullopt;
  return DecodeImage(bytes, {}, path);
}

// The committed pictures are the ones the drawing code makes; set LOTUS_WRITE_AR_ASSETS to make them again.
TEST(ArAssetPictures, TheCommittedFilesAreTheDrawnPictures) {
  const std::string root = LOTUS_SOURCE_DIR;
  struct Asset {
    std::string path;
    Picture picture;
    PngChannels channels;
  };
  const Asset assets[] = {
      {root + "/assets/watermark/watermark_1.png", test::LotusWatermark(), PngChannels::Rgba},
      {root + "/assets/watermark/watermark_2.png", test::TextWatermark(), PngChannels::Rgba},
      {root + "/assets/ar/reference.png", test::ReferencePicture(), PngChannels::Rgb},
      {root + "/assets/ar/reference_photo.png", test::ReferencePhoto(), PngChannels::Rgb},
  };
  // Being set is what counts, not the value: LOTUS_WRITE_AR_ASSETS=0 writes the files too. Written
  // files still go through the comparison below, so a writing run also checks the encoder.
  const bool write = std::getenv("LOTUS_WRITE_AR_ASSETS") != nullptr;
  for (const Asset& a : assets) {
    if (write) {
      std::filesystem::create_directories(std::filesystem::path(a.path).parent_path());
      std::string error;
      ASSERT_TRUE(WritePngFile(a.path, a.picture, a.channels, &error)) << error;
    }
    const auto read = ReadPng(a.path);
    ASSERT_TRUE(read) << a.path;
    EXPECT_EQ(read->width, a.picture.width) << a.path;
    EXPECT_EQ(read->height, a.picture.height) << a.path;
    EXPECT_TRUE(read->pixels == a.picture.pixels) << a.path << " differs from its drawing";
  }
}

TEST(ArAssetPictures, WatermarksHaveTransparentAndVisibleParts) {
  for (const Picture& p : {test::LotusWatermark(), test::TextWatermark()}) {
    std::size_t clear = 0, shown = 0;
    // The soft edge, alpha 1 to 150, adds to neither count. A pixel with alpha 100 picks shown but
    // adds 0.
    for (const Color32& c : p.pixels) (c.a == 0 ? clear : shown) += c.a == 0 || c.a > 150;
    // For the 260 x 260 lotus this means more than 16900 clear pixels and more than 6760 solid
    // ones.
    EXPECT_GT(clear, p.pixels.size() / 4);
    EXPECT_GT(shown, p.pixels.size() / 10);
  }
}

// The photo is what the test camera shows the colour detector: seen through the frame copy, it must
// read as the reference picture, and the photo's light border alone must not.
TEST(ArAssetPictures, ThePhotoOfTheReferenceIsDetectedAndItsBorderIsNot) {
  const std::string root = LOTUS_SOURCE_DIR;
  const auto reference = ReadPng(root + "/assets/ar/reference.png");
  const auto photo = ReadPng(root + "/assets/ar/reference_photo.png");
  ASSERT_TRUE(reference && photo);
  const auto shares = ReferenceRatios(*reference);
  ASSERT_TRUE(shares);
  EXPECT_GT(shares->r_ratio, 0.2f);
  // The disc has a radius of 130 in a 512 x 512 picture, about 20% of it, so the limit leaves
  // ample room.
  EXPECT_GT(shares->y_ratio, 0.1f);
  EXPECT_GT(shares->b_ratio, 0.1f);
  EXPECT_TRUE(PictureInView(CountCameraSamples(TextureCapture::CopyCaptureArea(*photo)), *shares));
  // The corner pixel lies in the border, so this is a frame of the photo's size filled with the
  // border colour alone.
  const Picture border(photo->width, photo->height, photo->at(0, 0));
  EXPECT_FALSE(PictureInView(CountCameraSamples(TextureCapture::CopyCaptureArea(border)), *shares));
}

}  // namespace
}  // namespace lotus

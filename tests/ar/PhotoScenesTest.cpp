// The host's photo request in each scene as the scene data builds it: the scenes that take photos
// save the camera's view and announce it, the others ignore the request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ar/ArAssetPictures.h"
#include "bridge/HostEvents.h"
#include "bridge/HostMessage.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "platform/media/ImageCodec.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

namespace fs = std::filesystem;

struct SceneCase {
  const char* command;
  const char* scene;
  bool takesPhotos;
};

// The scenes whose photo the host asks for after "OnClickPhoto", or that take their own, and one
// scene that takes none.
constexpr SceneCase kScenes[] = {
    {"OpenMainScene", "MainScene", true},
    {"OpenPhotoScene", "PhotoScene", true},
    {"OpenPourWaterScene", "PourWaterScene", true},
    {"OpenCoupletScene", "CoupletScene", true},
    {"OpenCatchScene", "CatchScene", false},
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

std::optional<Picture> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return std::nullopt;
  return DecodeImage(bytes, {}, path);
}

// The share of pixels of `a` within `tolerance` of `b` in every channel (pictures of one size).
double ShareAlike(const Picture& a, const Picture& b, int tolerance) {
  std::size_t alike = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    alike += std::abs(a.pixels[i].r - b.pixels[i].r) <= tolerance &&
             std::abs(a.pixels[i].g - b.pixels[i].g) <= tolerance &&
             std::abs(a.pixels[i].b - b.pixels[i].b) <= tolerance;
  return static_cast<double>(alike) / static_cast<double>(a.pixels.size());
}

class PhotoScenes : public test::ModuleFixture, public ::testing::WithParamInterface<SceneCase> {
 protected:
  // A phone without the AR session, whose camera sees the photo of the printed picture on a screen of
  // the photo's size: the webcam background shows the picture pixel for pixel.
  PhotoScenes() : cameraPicture(test::ReferencePhoto()) {
    NameHost();
    Run([&] {
      VirtualDevice::Current().SetARSupport(ARSupport::Unsupported);
      VirtualDevice::Current().SetCameraPicture(std::make_shared<const Picture>(cameraPicture));
      Device::Current().SetScreenSize(cameraPicture.width, cameraPicture.height);
    });
  }
  std::string PhotoPath() { return Run([] { return HostPayload::ScreenshotPath(); }); }

  // Opens the scene, lets its AR check finish, asks for a photo as the host does, and reads the file
  // when the scene took one. Fails the test when the answer does not fit the scene.
  std::optional<Picture> RequestPhoto(const SceneCase& c) {
    Command(c.command);
    Frames(75);  // past the AR check (and on a phone without the session, into the fallback)
    EXPECT_EQ(Run([&] { return module_.engine().activeSceneName(); }), c.scene);
    received.clear();
    Command("RequestScreenshot", "0");
    Frames(2);
    if (!c.takesPhotos) {
      EXPECT_TRUE(received.empty());
      EXPECT_FALSE(fs::exists(PhotoPath()));
      return std::nullopt;
    }
    const std::string ready = "OnScreenshotReady" + std::string(HostMessage::kSeparator) + PhotoPath();
    EXPECT_EQ(received, std::vector<std::string>{ready});
    auto photo = ReadPng(PhotoPath());
    EXPECT_TRUE(photo) << "Screenshot.png is a PNG";
    if (photo) {
      EXPECT_EQ(photo->width, cameraPicture.width);
      EXPECT_EQ(photo->height, cameraPicture.height);
    }
    return photo;
  }

  const Picture cameraPicture;
};

TEST_P(PhotoScenes, WithoutTheARSessionThePhotoShowsTheCameraPicture) {
  const auto photo = RequestPhoto(GetParam());
  if (!photo || photo->pixels.size() != cameraPicture.pixels.size()) return;
  // All but a little: in the main scene the detector's marker may already stand in front of the camera.
  EXPECT_GT(ShareAlike(*photo, cameraPicture, 3), 0.9) << "the photo shows what the camera sees";
}

// With the session the scene's own capture answers, not one that the fallback adds.
TEST_P(PhotoScenes, WithTheARSessionTheSceneAnswersAsWell) {
  Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Tracking); });
  RequestPhoto(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenes, PhotoScenes, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace lotus

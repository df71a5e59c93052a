/*
 * Tests how CameraBackground opens a phone camera, sizes and turns its picture to fill the screen,
 * and handles front cameras, missing cameras and loss of focus. Each test sets up the virtual
 * phone, builds a background with Make and steps a few frames, since the feed opens and delivers
 * its first picture over several of them. isInit marks the point where a real frame has arrived
 * and the size has been set, so the size is read only after that.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ar/ArTestSupport.h"
#include "ar/CameraBackground.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

using test::RunFrames;
using test::SameRotation;

class CameraBackgroundFeed : public ::testing::Test {
 protected:
  CameraBackgroundFeed() : phone_(VirtualDevice::Current()) {}

  // Builds the canvas with its image below it and wires the references by hand. The 4 x 4 texture
  // plays the template's picture, shown until a feed replaces it. bg_ is set here, so Size() needs
  // a call to Make first.
  CameraBackground& Make() {
    SceneObject* root = engine_.CreateObject("CameraBackground");
    auto* canvas = root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    SceneObject* imageObject = engine_.CreateObject("RawImage", root);
    auto* image = imageObject->AddComponent<RawImage>();
    image->texture = std::make_shared<Picture>(4, 4);
    auto* bg = imageObject->AddComponent<CameraBackground>();
    bg->background = Ref<RawImage>(image);
    bg->canvas = Ref<Canvas>(canvas);
    bg->canvasScaler = Ref<CanvasScaler>(scaler);
    bg_ = Ref<CameraBackground>(bg);
    return *bg;
  }
  Vector2 Size() const { return bg_->background->rectTransform()->sizeDelta(); }

  Engine engine_;
  VirtualDevice& phone_;
  Ref<CameraBackground> bg_;
};

TEST_F(CameraBackgroundFeed, FillsTheScreenTurnedUprightByTheReportedRotation) {
  struct Case {
    int feedW, feedH, rotation, screenW, screenH;
    Vector2 size;
  };
  // The size is given before turning, and the picture's shape is kept while it covers the screen.
  // 1280 x 720 turned by 90 on a 1080 x 1920 screen has its width along the 1920 side: the scale
  // is 1.5, and 720 * 1.5 = 1080 fits exactly. 640 x 480 scales by 3 to 1920 x 1440, which runs
  // past the 1080 side.
  const Case cases[] = {
      {1280, 720, 90, 1080, 1920, {1920, 1080}},
      {640, 480, 0, 1920, 1080, {1920, 1440}},
      {1280, 720, 45, 1080, 1920, {1920, 1080}},  // not a phone's angle, but passed on
      {640, 480, 270, 1080, 1920, {1920, 1440}},
  };
  for (const Case& c : cases) {
    Device::Current().SetScreenSize(c.screenW, c.screenH);
    phone_.SetCameraPicture(std::make_shared<const Picture>(c.feedW, c.feedH));
    phone_.SetCameraRotation(c.rotation);
    CameraBackground& bg = Make();
    RunFrames(engine_, 3);
    ASSERT_TRUE(bg.isInit) << c.feedW << "x" << c.feedH << " r" << c.rotation;
    EXPECT_EQ(Size().x, c.size.x) << c.feedW << "x" << c.feedH << " r" << c.rotation;
    EXPECT_NEAR(Size().y, c.size.y, 0.5f) << c.feedW << "x" << c.feedH << " r" << c.rotation;
    // The image turns against the reported angle: 90 becomes -90 about z.
    EXPECT_TRUE(SameRotation(bg.transform().localRotation(), Quaternion::Euler(0, 0, static_cast<float>(-c.rotation))));
    EXPECT_EQ(bg.transform().localScale().y, 1) << "a back camera is not mirrored";
    EXPECT_EQ(bg.canvasScaler->referenceResolution.x, static_cast<float>(c.screenW));
    EXPECT_EQ(bg.background->texture->width, c.feedW) << "the image shows the feed's frame";
    engine_.Destroy(&bg.gameObject());
    RunFrames(engine_, 1);
  }
}

TEST_F(CameraBackgroundFeed, TheFrontCameraIsMirroredAndChosenByFacing) {
  phone_.SetCameraPicture(std::make_shared<const Picture>(1280, 720));
  phone_.SetCameraRotation(90);
  CameraBackground& bg = Make();
  RunFrames(engine_, 3);
  EXPECT_EQ(bg.cam->deviceName(), "Camera 0");
  bg.SetCamera(false);
  // Only the stop is immediate; the other camera opens in the frames that follow, so cam is empty
  // in between and must be tested before use.
  EXPECT_FALSE(bg.cam) << "the running feed stops at once";
  RunFrames(engine_, 3);
  ASSERT_TRUE(bg.cam);
  EXPECT_EQ(bg.cam->deviceName(), "Camera 1");
  // The flip is on y, not x, because the feed is turned by 90 and its y axis then lies across the
  // screen.
  EXPECT_EQ(bg.transform().localScale().y, -1);
  EXPECT_EQ(bg.cam->requestedWidth(), 1920) << "cameras deliver landscape pictures";
  EXPECT_EQ(bg.cam->requestedHeight(), 1080);
}

// The facing decides, not the position: {front, back} gives 1 when the back is wanted. With two
// matches the first wins, and with none the choice falls to index 0, so each list here holds at
// least one camera.
TEST(CameraBackgroundDevice, ChoosesTheFirstCameraFacingTheWayAskedOrTheFirst) {
  const WebCamDevice back{"b", false}, front{"f", true};
  struct Case {
    std::vector<WebCamDevice> devices;
    bool useBack;
    std::size_t chosen;
  };
  const Case cases[] = {
      {{front}, true, 0},          {{back, front}, false, 1}, {{back, back}, false, 0},
      {{front, back}, true, 1},    {{front, back}, false, 0}, {{back, front, front}, false, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CameraBackground::ChooseDevice(c.devices, c.useBack), c.chosen);
}

TEST_F(CameraBackgroundFeed, SizesOnlyAfterAFrameWiderThanSixteenAndAgainAfterReopening) {
  // With no picture the camera still counts as available, but no frame arrives to size from. This
  // separates camAvailable from isInit.
  phone_.SetCameraPicture(nullptr);
  CameraBackground& bg = Make();
  RunFrames(engine_, 4);
  EXPECT_TRUE(bg.camAvailable);
  EXPECT_FALSE(bg.isInit);
  phone_.SetCameraPicture(std::make_shared<const Picture>(16, 16));
  RunFrames(engine_, 3);
  EXPECT_FALSE(bg.isInit) << "16 pixels wide is the placeholder";
  phone_.SetCameraPicture(std::make_shared<const Picture>(1280, 720));
  RunFrames(engine_, 2);
  EXPECT_TRUE(bg.isInit);
  // The new shape is what proves the second sizing: 640 x 480 at height 1920 gives 1920 * 4 / 3 =
  // 2560, where the old 1280 x 720 would give about 3413.
  phone_.SetCameraPicture(std::make_shared<const Picture>(640, 480));
  bg.SetCamera(true);
  RunFrames(engine_, 3);
  EXPECT_TRUE(bg.isInit);
  EXPECT_NEAR(Size().x, 2560, 0.5f) << "sized for the reopened 640 x 480 feed, upright on a portrait screen";
  EXPECT_EQ(Size().y, 1920);
}

TEST_F(CameraBackgroundFeed, APhoneWithoutACameraKeepsTheTemplateTexture) {
  phone_.SetCameras({});
  CameraBackground& bg = Make();
  // Taken before the first frame, so it is surely the template's texture and not one set later.
  auto original = bg.background->texture;
  RunFrames(engine_, 3);
  EXPECT_FALSE(bg.camAvailable);
  EXPECT_FALSE(bg.cam);
  EXPECT_EQ(bg.background->texture, original);
  EXPECT_EQ(bg.defaultBackground, original);
}

TEST_F(CameraBackgroundFeed, PausesWithTheApplicationFocus) {
  phone_.SetCameraPicture(std::make_shared<const Picture>(1280, 720));
  CameraBackground& bg = Make();
  RunFrames(engine_, 3);
  // No frame is run between the focus change and the checks, so pausing and resuming must happen
  // within the call itself. The feed is paused, not closed: cam stays valid throughout.
  engine_.SetApplicationFocus(false);
  EXPECT_TRUE(bg.isPaused);
  EXPECT_FALSE(bg.cam->isPlaying());
  engine_.SetApplicationFocus(true);
  EXPECT_FALSE(bg.isPaused);
  EXPECT_TRUE(bg.cam->isPlaying());
}

}  // namespace
}  // namespace lotus

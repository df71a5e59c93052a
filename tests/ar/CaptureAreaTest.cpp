// The middle of the view the colour detector reads: straight from the camera picture where the view is
// the live camera background, through a render where it is not, and made once a frame at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ar/ArTestSupport.h"
#include "ar/CameraBackground.h"
#include "ar/TextureCapture.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

constexpr int kW = 540, kH = 960;
constexpr Color32 kCover{250, 10, 10, 255};

class CaptureArea : public ::testing::Test {
 protected:
  CaptureArea() {
    Device::Current().SetScreenSize(kW, kH);
    SceneObject* cameraObject = engine_.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera_ = cameraObject->AddComponent<Camera>();
    capture_ = cameraObject->AddComponent<TextureCapture>();
    capture_->isCaptureEachFrame = true;
  }
  // The scene's camera background, as the AR rig makes it, showing `feed` turned by `rotation`.
  CameraBackground& Background(const Picture& feed, int rotation, bool backCamera = true) {
    VirtualDevice::Current().SetCameraPicture(std::make_shared<const Picture>(feed));
    VirtualDevice::Current().SetCameraRotation(rotation);
    SceneObject* root = engine_.CreateObject("CameraBackground");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Ref<Camera>(camera_);
    canvas->planeDistance = 990;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    SceneObject* imageObject = engine_.CreateObject("RawImage", root);
    auto* image = imageObject->AddComponent<RawImage>();
    image->color = Color::Black();
    auto* bg = imageObject->AddComponent<CameraBackground>();
    bg->background = Ref<RawImage>(image);
    bg->canvas = Ref<Canvas>(canvas);
    bg->canvasScaler = Ref<CanvasScaler>(scaler);
    bg->isBack = backCamera;
    return *bg;
  }
  // A solid picture on a canvas nearer the camera, over the whole view.
  void CoverTheView() {
    SceneObject* root = engine_.CreateObject("Cover");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Ref<Camera>(camera_);
    canvas->planeDistance = 10;
    auto* image = engine_.CreateObject("Solid", root)->AddComponent<RawImage>();
    image->texture = std::make_shared<const Picture>(4, 4, kCover);
    RectTransform* rect = image->rectTransform();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
  }
  // What a render of the main camera shows in the middle of the view.
  Picture Rendered() {
    RenderTarget target(kW, kH);
    engine_.Service<RenderService>().RenderCamera(*camera_, target);
    return TextureCapture::CopyCaptureArea(target.color);
  }

  Engine engine_;
  Camera* camera_ = nullptr;
  TextureCapture* capture_ = nullptr;
};

// Smooth ramps across and up the feed: a pixel read from the wrong place (turned, mirrored, shifted)
// is far off, while the render's bilinear filter, a fraction of a texel off the centres, is within one.
Picture Ramps(int width, int height) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.at(x, y) = {static_cast<std::uint8_t>(x * 255 / (width - 1)), static_cast<std::uint8_t>(y * 255 / (height - 1)),
                    128, 255};
  return p;
}

int LargestDifference(const Picture& a, const Picture& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (auto channel : {&Color32::r, &Color32::g, &Color32::b})
      most = std::max(most, std::abs(int{a.pixels[i].*channel} - int{b.pixels[i].*channel}));
  return most;
}

// A feed of the screen's pixel count puts one texel under each pixel centre, as the render reads it.
TEST_F(CaptureArea, TheCameraPictureIsReadAsTheScreenShowsItTurnedAndMirrored) {
  struct Case {
    int feedW, feedH, rotation;
    bool back;
  };
  for (const Case c : {Case{kW, kH, 0, true}, Case{kH, kW, 90, true}, Case{kW, kH, 180, true}, Case{kH, kW, 270, true},
                       Case{kW, kH, 0, false}, Case{kH, kW, 90, false}}) {
    CameraBackground& bg = Background(Ramps(c.feedW, c.feedH), c.rotation, c.back);
    test::RunFrames(engine_, 3);
    ASSERT_TRUE(bg.isInit);
    const auto copy = capture_->CurrentCapture();
    ASSERT_TRUE(copy);
    const Picture rendered = Rendered();
    ASSERT_EQ(copy->width, kW - 300);
    ASSERT_EQ(copy->height, kH - 400);
    EXPECT_LE(LargestDifference(*copy, rendered), 1) << "rotation " << c.rotation << (c.back ? " back" : " front");
    engine_.Destroy(bg.gameObject().parent());
    test::RunFrames(engine_, 1);
  }
}

TEST_F(CaptureArea, WhatIsDrawnInFrontOfTheCameraPictureIsLeftOutWhileOnlyARenderShowsAViewWithoutOne) {
  Background(test::DistinctPicture(kW, kH), 0);
  CoverTheView();
  test::RunFrames(engine_, 3);
  const auto copy = capture_->CurrentCapture();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->at(0, 0), (test::DistinctPicture(kW, kH).at(150, 200)));
  EXPECT_EQ(Rendered().at(0, 0), kCover);

  // Without the camera background the view is whatever the camera draws.
  engine_.Destroy(engine_.FindObject("CameraBackground"));
  test::RunFrames(engine_, 1);
  const auto rendered = capture_->CurrentCapture();
  ASSERT_TRUE(rendered);
  EXPECT_EQ(rendered->at(0, 0), kCover);
}

TEST_F(CaptureArea, TheCopyIsMadeOnceAFrameAndOnlyWhileSwitchedOn) {
  Background(test::DistinctPicture(kW, kH), 0);
  test::RunFrames(engine_, 3);
  const auto first = capture_->CurrentCapture();
  ASSERT_TRUE(first);
  EXPECT_EQ(capture_->CurrentCapture(), first) << "the same frame";
  test::RunFrames(engine_, 1);
  const auto next = capture_->CurrentCapture();
  EXPECT_NE(next, first);
  EXPECT_TRUE(next->pixels == first->pixels);
  capture_->isCaptureEachFrame = false;
  test::RunFrames(engine_, 1);
  EXPECT_EQ(capture_->CurrentCapture(), next) << "switched off, the last copy stays";
}

}  // namespace
}  // namespace lotus

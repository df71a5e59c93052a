// The front camera: its picture mirrored left to right whatever rotation the feed reports, and camera
// flips that the host sends while the scene still checks for the AR session.
#include <gtest/gtest.h>

#include <memory>

#include "ar/AREngine.h"
#include "ar/ArTestSupport.h"
#include "ar/CameraBackground.h"
#include "bridge/APIBridge.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

// Where the feed's pixel at (x, y) of its own picture lands on the screen after the image's local
// rotation (0, 0, -r) and scale: the upright picture seen by the visitor.
Vector2 OnScreen(int rotation, const Vector3& scale, Vector2 p) {
  const Vector3 scaled{p.x * scale.x, p.y * scale.y, 0};
  const Vector3 turned = Quaternion::Euler(0, 0, static_cast<float>(-rotation)) * scaled;
  return {turned.x, turned.y};
}

TEST(FrontCameraMirror, TheUprightPictureIsMirroredLeftToRightForEveryRotation) {
  for (int r : {0, 90, 180, 270}) {
    const Vector3 back{1, 1, 1};
    const Vector3 front = CameraBackground::FrontCameraMirror(r);
    // A point right of the picture's centre, as the visitor sees it with the back camera, shows on the
    // left with the front camera at the same height.
    for (Vector2 p : {Vector2{3, 1}, Vector2{-2, 5}}) {
      const Vector2 b = OnScreen(r, back, p), f = OnScreen(r, front, p);
      EXPECT_NEAR(f.x, -b.x, 1e-4) << "rotation " << r;
      EXPECT_NEAR(f.y, b.y, 1e-4) << "rotation " << r << ": not upside down";
    }
  }
  EXPECT_EQ(CameraBackground::FrontCameraMirror(90), (Vector3{1, -1, 1})) << "the sideways rule as before";
  EXPECT_EQ(CameraBackground::FrontCameraMirror(0), (Vector3{-1, 1, 1}));
}

class FlipDuringCheck : public test::ModuleFixture {
 protected:
  FlipDuringCheck() {
    NameHost();
    Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Tracking); });
  }
  bool WebcamShown() {
    return Run([&] { return !module_.engine().FindObjectsOfType<CameraBackground>().empty(); });
  }
  bool ARShown() {
    return Run([&] {
      AREngine* ar = module_.engine().FindObjectOfType<AREngine>();
      return ar != nullptr && ar->session->enabled();
    });
  }
  bool BackCam() {
    return Run([] { return APIBridge::GetSingleton()->isBackCam; });
  }
};

TEST_F(FlipDuringCheck, EveryFlipAfterTheCheckShowsTheOtherCamera) {
  Command("OpenMainScene");
  Frames(10);  // inside the 2 s check
  Command("FlipCamera");
  EXPECT_FALSE(BackCam());
  Frames(60);  // the check ends: the front camera the flip asked for is shown
  EXPECT_TRUE(WebcamShown());
  EXPECT_FALSE(ARShown());
  for (bool back : {true, false, true}) {
    Command("FlipCamera");
    Frames(2);
    EXPECT_EQ(BackCam(), back);
    EXPECT_EQ(WebcamShown(), !back);
    EXPECT_EQ(ARShown(), back);
  }
}

TEST_F(FlipDuringCheck, TwoFlipsDuringTheCheckLeaveTheARView) {
  Command("OpenMainScene");
  Frames(10);
  Command("FlipCamera");
  Command("FlipCamera");
  Frames(60);
  EXPECT_TRUE(BackCam());
  EXPECT_FALSE(WebcamShown());
  EXPECT_TRUE(ARShown());
}

}  // namespace
}  // namespace lotus

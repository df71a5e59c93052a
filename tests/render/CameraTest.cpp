/*
 * Checks how a camera is picked as the main one and how it converts between world, screen and
 * viewport points. The fixture gives each test a 1080 x 1920 screen and one tagged camera, so the
 * expected numbers follow from that size until a test sets a target texture.
 */
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/render/Camera.h"

namespace lotus {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::Current().SetScreenSize(1080, 1920);
    SceneObject* o = engine.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<Camera>();
  }
  Engine engine;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, TheMainCameraIsTheTaggedOne) {
  // The second camera has no tag, so it must not step in once the tagged one is disabled.
  engine.CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, APointAheadIsAtTheScreenCentreAndTheCentreRayHitsIt) {
  camera->transform().SetPosition({1, 2, 3});
  camera->transform().SetEulerAngles({0, 90, 0});  // looking east
  // Yaw 90 turns the view from +z to +x, so this point lies 11 - 1 = 10 ahead, which is the z
  // expected below.
  Vector3 ahead{11, 2, 3};
  Vector3 s = camera->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 540, 1e-3);
  EXPECT_NEAR(s.y, 960, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
  Ray r = camera->ScreenPointToRay({540, 960, 0});
  EXPECT_NEAR(r.direction.x, 1, 1e-5);
  EXPECT_NEAR(r.origin.x, 1 + camera->nearClipPlane, 1e-5) << "rays start on the near plane";
}

TEST_F(CameraTest, ScreenAndWorldConversionsAreInverses) {
  camera->transform().SetEulerAngles({20, -35, 5});
  // x and y are pixels, z is the depth in world units; the first two points are opposite screen
  // corners.
  for (Vector3 s : {Vector3{0, 0, 5}, Vector3{1080, 1920, 2}, Vector3{100, 1500, 40}}) {
    Vector3 w = camera->ScreenToWorldPoint(s);
    Vector3 back = camera->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, s.x, 1e-2);
    EXPECT_NEAR(back.y, s.y, 1e-2);
    EXPECT_NEAR(back.z, s.z, 1e-3);
    // The ray through a screen point passes through the world point at that depth.
    Ray ray = camera->ScreenPointToRay(s);
    Vector3 onRay = ray.GetPoint(Distance(ray.origin, w));
    EXPECT_NEAR(Distance(onRay, w), 0, 1e-3);
  }
}

TEST_F(CameraTest, TheTopOfTheViewIsHalfTheFieldOfViewUp) {
  camera->fieldOfView = 90;
  Vector3 top = camera->ViewportToWorldPoint({0.5f, 1.0f, 1.0f});
  EXPECT_NEAR(top.y, 1.0f, 1e-5);  // tan(45°) at distance 1
  // The target's size replaces the screen's: 200 / 100 gives aspect 2.
  camera->targetTexture = std::make_shared<RenderTarget>(200, 100);
  EXPECT_EQ(camera->pixelWidth(), 200);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
}

}  // namespace
}  // namespace lotus

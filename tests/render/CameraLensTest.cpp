#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/device/ARCameraBackground.h"
#include "platform/device/ARService.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFeed.h"
#include "platform/device/WebCamDevices.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"

namespace lotus {
namespace {

constexpr int kW = 1080, kH = 1920;

// glFrustum's matrix, column-major: the shape of ARCore's Camera.getProjectionMatrix.
std::array<float, 16> Frustum(float l, float r, float b, float t, float n, float f) {
  std::array<float, 16> m{};
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
  return m;
}

// Where the host's own GL pipeline puts a point of the AR session's (right-handed) world, in pixels
// from the lower left: view = inverse(camera) * point, clip = m * view.
Vector2 HostPixel(const std::array<float, 16>& m, const HostPose& camera, const Vector3& world) {
  const Vector3 v = Inverse(camera.rotation) * (world - camera.position);
  const float x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
  const float y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
  const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
  return {(x / w * 0.5f + 0.5f) * kW, (y / w * 0.5f + 0.5f) * kH};
}

class CameraLensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::Current().SetScreenSize(kW, kH);
    SceneObject* o = engine.CreateObject("AR Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<Camera>();
    background = o->AddComponent<ARCameraBackground>();
  }
  Engine engine;
  Camera* camera = nullptr;
  ARCameraBackground* background = nullptr;
};

TEST_F(CameraLensTest, TheARFrameworksProjectionPutsAWorldPointWhereTheHostsPictureHasIt) {
  // Off centre, as a phone's lens is: the view's axis is not the picture's middle.
  const auto m = Frustum(-0.031f, 0.027f, -0.049f, 0.054f, 0.05f, 200);
  ARService::Current().SetProjection(m);
  const HostPose pose{{0.4f, 1.5f, -0.2f}, Quaternion::AngleAxis(-30, {0, 1, 0}) * Quaternion::AngleAxis(10, {1, 0, 0})};
  const ARPose engine = EnginePose(pose);
  camera->transform().SetPosition(engine.position);
  camera->transform().SetRotation(engine.rotation);

  for (const Vector3 hostPoint : {Vector3{-0.6f, 1.2f, -2.5f}, Vector3{0.3f, 2.4f, -4}, Vector3{-1.8f, 0.2f, -3}}) {
    const Vector2 expected = HostPixel(m, pose, hostPoint);
    const Vector3 world{hostPoint.x, hostPoint.y, -hostPoint.z};  // the engine's axes
    const Vector3 s = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(s.x, expected.x, 0.05f);
    EXPECT_NEAR(s.y, expected.y, 0.05f);
    const auto p = Projection::Of(*camera, kW, kH);
    ASSERT_TRUE(p);
    const auto pixel = p->ToPixels(world);
    ASSERT_TRUE(pixel);
    EXPECT_NEAR(pixel->x, expected.x, 0.05f) << "the renderer draws it where the conversions say";
    EXPECT_NEAR(pixel->y, expected.y, 0.05f);
    // A tap on that pixel finds the point.
    const Ray ray = camera->ScreenPointToRay({expected.x, expected.y, 0});
    EXPECT_NEAR(Distance(ray.GetPoint(Distance(ray.origin, world)), world), 0, 1e-3f);
    EXPECT_NEAR(Distance(camera->ScreenToWorldPoint({expected.x, expected.y, s.z}), world), 0, 1e-3f);
  }

  background->SetEnabled(false);  // front camera: the 3D view is the module's own again
  const Vector3 ahead = engine.position + engine.rotation * Vector3{0, 0, 3};
  EXPECT_NEAR(camera->WorldToScreenPoint(ahead).x, kW / 2.0f, 1e-2f);
  EXPECT_NEAR(camera->WorldToScreenPoint(engine.position + engine.rotation * Vector3{0, 3 * std::tan(30 * kDeg2Rad), 3}).y,
              kH, 0.1f)
      << "the camera's own 60 degrees up the view";
}

TEST_F(CameraLensTest, AProjectionThatIsNotAPerspectiveOneIsNotTaken) {
  std::array<float, 16> orthographic{};
  orthographic[0] = orthographic[5] = 1;
  orthographic[10] = -1;
  orthographic[15] = 1;
  std::array<float, 16> mirrored = Frustum(0.03f, -0.03f, -0.05f, 0.05f, 0.05f, 200);
  for (const auto& m : {std::array<float, 16>{}, orthographic, mirrored}) {
    ARService::Current().SetProjection(m);
    EXPECT_FALSE(ARCameraLens(*camera, camera->aspect()));
    EXPECT_NEAR(camera->lens().halfHeight, std::tan(30 * kDeg2Rad), 1e-6f);
  }
}

// Without a projection, the camera's field of view and the way the background covers the screen
// decide: the picture's edge that reaches the screen's edge is where the view's edge is.
struct FovCase {
  float across, up;
  bool widthFills;
};
class CameraFovTest : public CameraLensTest, public ::testing::WithParamInterface<FovCase> {};

TEST_P(CameraFovTest, TheEdgeOfThePictureThatFillsTheScreenIsTheEdgeOfTheView) {
  const FovCase c = GetParam();
  WebCamDevices::Current().SetFieldOfView(c.across, c.up);
  if (c.widthFills) {
    const float a = c.across * 0.5f * kDeg2Rad;
    EXPECT_NEAR(camera->WorldToScreenPoint({std::sin(a) * 2, 0, std::cos(a) * 2}).x, kW, 0.1f);
  } else {
    const float a = c.up * 0.5f * kDeg2Rad;
    EXPECT_NEAR(camera->WorldToScreenPoint({0, std::sin(a) * 2, std::cos(a) * 2}).y, kH, 0.1f);
  }
  EXPECT_NEAR(camera->lens().halfWidth / camera->lens().halfHeight, camera->aspect(), 1e-5f) << "pixels stay square";
}

INSTANTIATE_TEST_SUITE_P(Pictures, CameraFovTest,
                         ::testing::Values(FovCase{50, 80, true},    // narrower than the screen: cut top and bottom
                                           FovCase{70, 80, false},   // wider: cut at the sides
                                           FovCase{90, 100, false}));

}  // namespace
}  // namespace lotus

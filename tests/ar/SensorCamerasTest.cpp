/*
 * Drives three camera components with simulated sensor readings and checks the rotation each one
 * ends with. Gyroscope attitudes, compass headings and the bridge's app heading go in through
 * shared objects, and the outcome is read back from the component's transform. The fixture-based
 * tests do their work inside Run, where the bridge can be reached, while the plain tests build a
 * bare Engine and so cover the case without a bridge. A component must have had its start, through
 * RunPendingStarts or a frame, before its rotation is checked.
 */
#include <gtest/gtest.h>

#include "ar/ARCameraDriver.h"
#include "ar/GyroCam.h"
#include "ar/GyroHeadingCamera.h"
#include "ar/ArTestSupport.h"
#include "bridge/APIBridge.h"
#include "platform/device/ARSession.h"
#include "platform/device/ARSessionOrigin.h"
#include "platform/device/CameraAttitude.h"
#include "platform/device/Compass.h"
#include "platform/device/Geo.h"
#include "platform/device/Gyroscope.h"
#include "platform/device/VirtualDevice.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

using test::Near;
using test::RunFrames;
using test::SameRotation;

// The gyroscope reading of a phone whose camera has this rotation.
void FeedGyroscope(const Quaternion& cameraRotation) {
  // The sensor's attitude is not the camera's rotation itself, so the wanted view is converted
  // first and the tests can state their angles in camera terms.
  Gyroscope::Current().SetAttitude(AttitudeFromCameraRotation(cameraRotation));
}

// ---- ARCameraDriver

class ARCameraDriverWithBridge : public test::ModuleFixture {
 protected:
  // The heading is set before the component exists and useAppHeading before the pending starts
  // run, so both are in place when the driver starts.
  ARCameraDriver* MakeDriver(float appHeading) {
    return Run([&] {
      APIBridge::GetSingleton()->heading = appHeading;
      auto* d = module_.engine().CreateObject("AR Camera")->AddComponent<ARCameraDriver>();
      d->useAppHeading = true;
      module_.engine().RunPendingStarts();
      return d;
    });
  }
};

TEST_F(ARCameraDriverWithBridge, TheYawBecomesTheHeadingAndPitchRollAndPositionStay) {
  struct Case {
    const char* what;
    Quaternion pose;
    Vector3 expectedForward;
  };
  // Heading 90 looks along +x. Pitched down by 20, the forward vector keeps cos 20 = 0.940
  // horizontally and drops by sin 20 = 0.342, whatever yaw the pose had.
  const float s20 = std::sin(20 * kDeg2Rad), c20 = std::cos(20 * kDeg2Rad);
  const Case cases[] = {
      {"a pose looking along +z", Quaternion::Identity(), {1, 0, 0}},
      {"a pose already turned by 30", Quaternion::Euler(0, 30, 0), {1, 0, 0}},
      {"a pose turned by -150", Quaternion::Euler(0, -150, 0), {1, 0, 0}},
      {"a pose pitched down 20 and turned by 30", Quaternion::Euler(20, 30, 0), {c20, -s20, 0}},
  };
  ARCameraDriver* driver = MakeDriver(90);
  for (const Case& c : cases) {
    // Position and rotation come in one call: turning the view to the heading must not swing the
    // point (1, 2, 3) about the origin.
    Run([&] { driver->SetLocalTransform({1, 2, 3}, c.pose, PoseDataFlags::Position | PoseDataFlags::Rotation); });
    EXPECT_TRUE(Near(driver->transform().forward(), c.expectedForward, 1e-5f)) << c.what;
    EXPECT_EQ(driver->transform().localPosition(), Vector3(1, 2, 3)) << c.what;
  }
  // Roll survives the correction: the camera's right edge stays tilted as the pose had it.
  Run([&] { driver->SetLocalTransform({}, Quaternion::Euler(0, 30, 25), PoseDataFlags::Rotation); });
  // The heading replaces the pose's yaw and is not added to it: 30 becomes 90, not 120.
  EXPECT_TRUE(SameRotation(driver->transform().localRotation(), Quaternion::Euler(0, 90, 25)));
}

TEST(ARCameraDriver, WithoutABridgeTheAppHeadingIsZero) {
  Engine engine;
  auto* driver = engine.CreateObject("AR Camera")->AddComponent<ARCameraDriver>();
  driver->useAppHeading = true;
  engine.RunPendingStarts();
  // A heading of 0 is still applied: the pose's yaw of 30 is turned back to 0 and the camera looks
  // along +z.
  driver->SetLocalTransform({}, Quaternion::Euler(0, 30, 0), PoseDataFlags::Rotation);
  EXPECT_TRUE(Near(driver->transform().forward(), {0, 0, 1}, 1e-5f));
}

TEST(ARCameraDriver, TheCompassIsSwitchedOnAtItsFirstUse) {
  Engine engine;
  Compass& compass = Compass::Current();
  compass.SetTrueHeading(200);
  auto* driver = engine.CreateObject("AR Camera")->AddComponent<ARCameraDriver>();
  engine.RunPendingStarts();
  // Starting the component does not count as a use. The first pose with a rotation switches the
  // sensor on, and that same pose is already turned to the compass's 200.
  EXPECT_FALSE(compass.enabled);
  driver->SetLocalTransform({}, Quaternion::Identity(), PoseDataFlags::Rotation);
  EXPECT_TRUE(compass.enabled);
  EXPECT_NEAR(driver->transform().localEulerAngles().y, 200, 1e-3);
}

// From the virtual visitor through the AR session to the camera: the session's frame keeps its own
// yaw and position, the driver turns only the view to the compass.
TEST(ARCameraDriver, FollowsTheVisitorsViewWhileThePositionStaysInTheSessionFrame) {
  constexpr double kLat = 35.7898, kLon = 129.3320;
  Engine engine;
  VirtualDevice& visitor = VirtualDevice::Current();
  visitor.At(kLat, kLon);
  // Facing is set before the first frame because the session takes its own forward direction from
  // the view it begins with, and the position check at the end depends on that.
  visitor.Face(90);
  SceneObject* origin = engine.CreateObject("AR Session Origin");
  origin->AddComponent<ARSessionOrigin>();
  origin->AddComponent<ARSession>();
  auto* driver = engine.CreateObject("AR Camera", origin)->AddComponent<ARCameraDriver>();
  RunFrames(engine, 10);
  EXPECT_TRUE(Near(driver->transform().forward(), {1, 0, 0}, 1e-4f));

  visitor.Face(120);
  visitor.Tilt(10, 5);
  // Bearing 0 and distance 10 put the new place due north of the old one.
  const GeoPoint north = Destination(kLat, kLon, 0, 10);
  visitor.At(north.latitude, north.longitude);
  RunFrames(engine, 1);
  EXPECT_TRUE(SameRotation(driver->transform().rotation(), visitor.viewRotation(), 0.1f));
  // The session began facing east, so ten metres north lie ten metres to its left.
  EXPECT_TRUE(Near(driver->transform().localPosition(), {-10, 0, 0}, 0.01f));
}

// ---- GyroHeadingCamera

TEST(GyroHeadingCamera, ClampAngleTakesOneStepOnly) {
  struct Case {
    float in, out;
  };
  // At most one turn of 360 is added or taken off: 540 - 360 = 180 and -190 + 360 = 170. Both
  // bounds stay as they are, and -541 only gets to -181, still outside the range.
  for (const Case c : {Case{540, 180}, Case{-190, 170}, Case{181, -179}, Case{180, 180}, Case{-180, -180},
                       Case{-541, -181}, Case{20, 20}})
    EXPECT_FLOAT_EQ(GyroHeadingCamera::ClampAngle(c.in), c.out) << c.in;
}

class GyroHeadingCameraTest : public test::ModuleFixture {
 protected:
  GyroHeadingCamera* MakeCamera() {
    return Run([&] {
      auto* c = module_.engine().CreateObject("Main Camera")->AddComponent<GyroHeadingCamera>();
      module_.engine().RunPendingStarts();
      return c;
    });
  }
  // The reading and the heading are both set before the frame runs, so the camera's update sees
  // them as a pair.
  void Frame(const Quaternion& gyroView, float appHeading) {
    Run([&] {
      FeedGyroscope(gyroView);
      APIBridge::GetSingleton()->heading = appHeading;
    });
    Frames(1);
  }
  float Yaw(const GyroHeadingCamera* c) { return c->transform().eulerAngles().y; }
};

TEST_F(GyroHeadingCameraTest, TheYawMovesAQuarterOfTheShortWayToTheHeading) {
  GyroHeadingCamera* cam = MakeCamera();
  cam->SetUseHeading(true);
  // Gyroscope and heading agree here, so there is nothing to turn and the camera's own last yaw
  // settles at 350.
  Frame(Quaternion::Euler(15, 350, 0), 350);
  EXPECT_NEAR(Yaw(cam), 350, 1e-3);
  // The difference 10 - 350 = -340 is first brought to the short way, 20, and a quarter of it
  // gives 350 + 5 = 355. In the next frame 15 remain, so 355 + 3.75 = 358.75.
  Frame(Quaternion::Euler(15, 350, 0), 10);
  EXPECT_NEAR(Yaw(cam), 355, 1e-3) << "d = 20, not -340";
  // Whatever yaw the gyroscope gives, the camera goes on from its own last yaw; its pitch is kept.
  Frame(Quaternion::Euler(15, 100, 0), 10);
  EXPECT_NEAR(Yaw(cam), 358.75, 1e-3);
  EXPECT_NEAR(cam->transform().eulerAngles().x, 15, 1e-3);
}

TEST_F(GyroHeadingCameraTest, WithoutTheHeadingTheGyroscopeAloneTurnsTheCamera) {
  GyroHeadingCamera* cam = MakeCamera();
  Frame(Quaternion::Euler(-30, 200, 10), 10);
  EXPECT_TRUE(SameRotation(cam->transform().rotation(), Quaternion::Euler(-30, 200, 10)));
  // Above 500 lies no yaw in degrees, so lastY still holds its starting value, which the heading
  // step would have replaced.
  EXPECT_GT(cam->lastY(), 500) << "no heading step has run";
}

TEST_F(GyroHeadingCameraTest, OffTheAppHeadingItFollowsTheCompass) {
  GyroHeadingCamera* cam = MakeCamera();
  cam->SetUseHeading(true);
  cam->SetUseAppHeading(false);
  Run([&] { Compass::Current().SetTrueHeading(40); });
  // The app heading of 300 is there to be ignored. A quarter of the way from 0 to the compass's 40
  // is 10; following 300 would have given 345.
  Frame(Quaternion::Euler(0, 0, 0), 300);
  EXPECT_NEAR(Yaw(cam), 10, 1e-3);
}

TEST(GyroHeadingCamera, WithoutABridgeTheAppHeadingStaysAtItsLastValue) {
  Engine engine;
  auto* cam = engine.CreateObject("Main Camera")->AddComponent<GyroHeadingCamera>();
  // No bridge delivers a heading here, so the last value is the 0 the component began with. The
  // heading step still runs and, having no earlier yaw of its own, begins at the gyroscope's 80.
  cam->SetUseHeading(true);
  FeedGyroscope(Quaternion::Euler(0, 80, 0));
  RunFrames(engine, 1);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 60, 1e-3) << "from 80 a quarter of the way to 0";
}

// ---- GyroCam

TEST(GyroCam, CalibrationMakesTheCurrentGyroYawCountAsTheStartingYaw) {
  Engine engine;
  auto* cam = engine.CreateObject("Main Camera")->AddComponent<GyroCam>();
  // The yaw must be set before the first frame: initialYAngle is taken from it there, and the same
  // frame then turns the camera to the gyroscope's 100.
  cam->transform().SetEulerAngles({0, 30, 0});
  FeedGyroscope(Quaternion::Euler(10, 100, 0));
  RunFrames(engine, 1);
  EXPECT_FLOAT_EQ(cam->initialYAngle, 30);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 100, 1e-3);

  EXPECT_TRUE(cam->CallOperation("CalibrateYAngle", ""));
  // The offset is the current yaw less the starting one, 100 - 30 = 70. Later frames take it off
  // the reading: 100 - 70 = 30, then 120 - 70 = 50.
  EXPECT_NEAR(cam->calibrationYAngle, 70, 1e-3);
  RunFrames(engine, 1);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 30, 1e-3);
  FeedGyroscope(Quaternion::Euler(10, 120, 0));
  RunFrames(engine, 1);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 50, 1e-3);
  EXPECT_NEAR(cam->transform().eulerAngles().x, 10, 1e-3) << "the correction turns about the vertical only";
}

}  // namespace
}  // namespace lotus

#include "platform/device/CameraAttitude.h"

#include <gtest/gtest.h>

#include "support/FrameStepping.h"

namespace lotus {
namespace {

using test::Near;

// East-north-up components as engine axes (x east, y up, z north).
Vector3 EnuToEngine(const Vector3& v) { return {v.x, v.z, v.y}; }

TEST(CameraAttitude, FaceUpTopNorthLooksStraightDown) {
  const Quaternion camera = CameraRotationFromAttitude(Quaternion::Identity());
  EXPECT_TRUE(Near(camera * Vector3::Forward(), Vector3::Down(), 1e-5f));
  EXPECT_TRUE(Near(camera * Vector3::Up(), Vector3::Forward(), 1e-5f));
}

TEST(CameraAttitude, RoundTripsOverAGridOfViews) {
  for (float heading : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f, 359.0f})
    for (float pitch : {-89.0f, -30.0f, 0.0f, 30.0f, 60.0f})
      for (float roll : {-120.0f, 0.0f, 15.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << heading << " " << pitch << " " << roll);
        const Quaternion camera = Quaternion::Euler(-pitch, heading, -roll);
        const Quaternion attitude = AttitudeFromCameraRotation(camera);
        EXPECT_LT(Angle(CameraRotationFromAttitude(attitude), camera), 0.01f);
        // The attitude is in the phone's frame: its back camera (-z) and its top edge (+y) must land
        // where the engine camera's forward and up point.
        EXPECT_TRUE(Near(EnuToEngine(attitude * Vector3(0, 0, -1)), camera * Vector3::Forward(), 1e-4f));
        EXPECT_TRUE(Near(EnuToEngine(attitude * Vector3(0, 1, 0)), camera * Vector3::Up(), 1e-4f));
      }
}

TEST(CameraAttitude, RoundTripsFromArbitraryAttitudes) {
  const Quaternion attitudes[] = {Quaternion::Euler(12, 200, -33), Quaternion::AngleAxis(170, {1, 2, 3}),
                                  Quaternion(0.5f, -0.5f, 0.5f, 0.5f)};
  for (const Quaternion& a : attitudes) EXPECT_LT(Angle(AttitudeFromCameraRotation(CameraRotationFromAttitude(a)), a), 0.01f);
}

}  // namespace
}  // namespace lotus

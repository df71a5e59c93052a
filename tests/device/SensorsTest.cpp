/*
 * Feeds the compass, gyroscope and accelerometer objects directly, without an engine or frames,
 * and checks what they report. A feed is checked and brought into range when it is set; for
 * compass and gyroscope the enabled flag then decides whether a read shows it or a neutral value.
 * A feed that is not finite is refused with a log line and leaves the previous value in place.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/FrameStepping.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/Compass.h"
#include "platform/device/Gyroscope.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Compass, HeadingsAreFoldedIntoOneTurn) {
  struct Case {
    float fed, expected;
  };
  // Whole turns are added or removed until the heading lies in [0, 360): -90 + 360 is 270, 725 -
  // 720 is 5, and 360 itself becomes 0.
  const Case cases[] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {-90, 270}, {725, 5}, {-720, 0}};
  Compass compass;
  compass.enabled = true;
  for (const Case& c : cases) {
    compass.SetTrueHeading(c.fed);
    EXPECT_FLOAT_EQ(compass.trueHeading(), c.expected) << c.fed;
  }
  // -1e-8 + 360 rounds to 360 in float, which is outside the range.
  compass.SetMagneticHeading(-1e-8f);
  EXPECT_GE(compass.magneticHeading(), 0.0f);
  EXPECT_LT(compass.magneticHeading(), 360.0f);
}

TEST(Compass, NonFiniteFeedsAreRefused) {
  test::LogCapture log;
  Compass compass;
  compass.enabled = true;
  compass.SetTrueHeading(42);
  compass.SetMagneticHeading(40);
  compass.SetHeadingAccuracy(3);
  compass.SetTrueHeading(kNaN);
  compass.SetMagneticHeading(-kInf);
  compass.SetHeadingAccuracy(kInf);
  EXPECT_EQ(compass.trueHeading(), 42);
  EXPECT_EQ(compass.magneticHeading(), 40);
  EXPECT_EQ(compass.headingAccuracy(), 3);
  // The three good feeds log nothing, so the count equals the number of refused ones.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("true heading nan refused"));
}

TEST(Sensors, SwitchedOffTheyReadNeutralAndShowTheLatestFeedOnceOn) {
  Compass compass;
  Gyroscope gyro;
  compass.SetTrueHeading(123);
  gyro.SetAttitude(Quaternion::Euler(10, 20, 30));
  gyro.SetRotationRate({1, 2, 3});
  EXPECT_EQ(compass.trueHeading(), 0);
  EXPECT_EQ(gyro.attitude(), Quaternion::Identity());
  EXPECT_EQ(gyro.rotationRate(), Vector3::Zero());
  compass.enabled = true;
  gyro.enabled = true;
  // No new feed came after switching on. The flag gates reading, not storing, so the value set
  // while off appears at once.
  EXPECT_EQ(compass.trueHeading(), 123);
  EXPECT_EQ(gyro.attitude(), Quaternion::Euler(10, 20, 30));
  EXPECT_EQ(gyro.rotationRate(), Vector3(1, 2, 3));
}

TEST(Gyroscope, AttitudeIsNormalisedAndUnusableOnesAreRefused) {
  test::LogCapture log;
  Gyroscope gyro;
  gyro.enabled = true;
  // This has length 2, and dividing by it gives z = 1.
  gyro.SetAttitude({0, 0, 2, 0});
  EXPECT_FLOAT_EQ(gyro.attitude().z, 1.0f);
  // A zero quaternion has no direction to normalise to, so it is refused like the non-finite ones.
  gyro.SetAttitude({0, 0, 0, 0});
  gyro.SetAttitude({kNaN, 0, 0, 1});
  gyro.SetAttitude({kInf, 0, 0, 1});
  gyro.SetRotationRate({0, kNaN, 0});
  EXPECT_FLOAT_EQ(gyro.attitude().z, 1.0f);
  EXPECT_EQ(gyro.rotationRate(), Vector3::Zero());
  // Three attitudes and one rotation rate were refused.
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST(Accelerometer, NonFiniteReadingsAreRefused) {
  test::LogCapture log;
  Accelerometer acc;
  acc.SetAcceleration({0.5f, -0.5f, 0});
  acc.SetAcceleration({kNaN, 0, 0});
  EXPECT_EQ(acc.acceleration(), Vector3(0.5f, -0.5f, 0));
  EXPECT_TRUE(log.Contains("acceleration"));
}

TEST(Accelerometer, GravityFollowsTheAttitude) {
  // Attitudes here take the phone's frame to east-north-up.
  struct Case {
    Quaternion attitude;
    Vector3 gravity;
  };
  // Gravity is world down seen in the phone's own axes. Turned 90 degrees about x, the phone's y
  // axis points up, so down is (0, -1, 0). In the last case the phone's x axis ends up pointing
  // down, which gives (1, 0, 0).
  const Case cases[] = {
      {Quaternion::Identity(), {0, 0, -1}},                          // face up
      {Quaternion::AngleAxis(90, {1, 0, 0}), {0, -1, 0}},            // top edge raised: upright portrait
      {Quaternion::AngleAxis(180, {1, 0, 0}), {0, 0, 1}},            // face down
      {Quaternion::AngleAxis(90, {0, 1, 0}) * Quaternion::AngleAxis(90, {1, 0, 0}), {1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(test::Near(GravityFromAttitude(c.attitude), c.gravity, 1e-5f));
}

}  // namespace
}  // namespace lotus

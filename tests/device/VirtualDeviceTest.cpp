/*
 * Sets the true position, heading and tilt of a simulated phone and checks what its location,
 * gyroscope, compass and accelerometer services report. The truth is set first and reaches the
 * sensors when a frame runs, so the tests set, step and then read. Fixes also depend on the
 * location service: they come while it is running, on a one second cadence that a teleport
 * restarts. Noise is drawn from the engine's seeded random generator, which makes runs repeatable,
 * and is off unless asked for.
 */
#include "platform/device/VirtualDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/FrameStepping.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/CameraAttitude.h"
#include "platform/device/Compass.h"
#include "platform/device/Geo.h"
#include "platform/device/Gyroscope.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::kFrameSeconds;
using test::Near;
using test::RunFrames;
using test::RunSeconds;
using Status = LocationServiceStatus;

constexpr double kLat = 35.7898;  // a temple courtyard
constexpr double kLon = 129.3320;

class VirtualDeviceTest : public ::testing::Test {
 protected:
  VirtualDeviceTest() { device.At(kLat, kLon); }

  // Scene times of the fixes delivered while running for `seconds`.
  std::vector<double> FixTimes(double seconds, double frameSeconds = kFrameSeconds) {
    std::vector<double> times;
    const double end = engine.time() + seconds;
    // The counter keeps growing over a service's life, so arrivals are found by comparing it with
    // the last value seen rather than with zero.
    std::uint64_t seen = loc.fixCount();
    while (engine.time() < end) {
      engine.Frame(frameSeconds);
      if (loc.fixCount() != seen) {
        EXPECT_EQ(loc.fixCount(), seen + 1) << "one fix per frame at most";
        seen = loc.fixCount();
        times.push_back(engine.time());
      }
    }
    return times;
  }

  Quaternion CameraFromGyroscope() {
    // A gyroscope that is switched off reads as the identity attitude, so it must be on before the
    // camera is derived from it.
    gyro.enabled = true;
    return CameraRotationFromAttitude(gyro.attitude());
  }

  Engine engine;
  VirtualDevice& device = engine.Service<VirtualDevice>();
  LocationService& loc = engine.Service<LocationService>();
  Gyroscope& gyro = engine.Service<Gyroscope>();
  Compass& compass = engine.Service<Compass>();
};

TEST_F(VirtualDeviceTest, FixesArriveAtOnceOnStartThenOnceASecond) {
  RunSeconds(engine, 0.5);
  EXPECT_EQ(loc.fixCount(), 0u) << "no fix before the service is started";
  // 0.3 s frames do not divide a second: the cadence must keep to its grid rather than drift.
  for (double frame : {kFrameSeconds, 0.3}) {
    SCOPED_TRACE(frame);
    loc.Stop();
    RunFrames(engine, 1);
    const double startedAt = engine.time();
    loc.Start();
    // The first fix comes one frame after the start and ten more follow a second apart. The extra
    // one and a half frames leave room for the tenth to land up to a frame late, without reaching
    // the eleventh.
    const std::vector<double> times = FixTimes(10.0 + 1.5 * frame, frame);
    ASSERT_EQ(times.size(), 11u);
    EXPECT_NEAR(times[0], startedAt + frame, 1e-9);
    for (std::size_t i = 1; i < times.size(); ++i) {
      EXPECT_GE(times[i] - times[0], double(i) - 1e-9);
      // With 0.3 s frames the fix due after 1 s is seen at 1.2 s and the one due after 2 s at 2.1
      // s. Counting each second from the previous delivery would give 1.2 and then 2.4, which
      // breaks this bound at the second step.
      EXPECT_LT(times[i] - times[0], double(i) + frame);
    }
    const LocationInfo& fix = loc.lastData();
    EXPECT_EQ(fix.latitude, kLat);
    EXPECT_EQ(fix.longitude, kLon);
    // A fix carries the scene time of the frame that delivered it, moved onto the device's clock
    // by a fixed offset.
    EXPECT_DOUBLE_EQ(fix.timestamp, VirtualDevice::kClockEpochSeconds + times.back());
    EXPECT_EQ(fix.horizontalAccuracy, VirtualDevice::kFixAccuracyMetres);
  }
}

TEST_F(VirtualDeviceTest, ATeleportGivesAFixAtTheNextStep) {
  loc.Start();
  RunSeconds(engine, 1.5);
  const std::uint64_t before = loc.fixCount();
  device.At(kLat + 0.01, kLon, 12);
  RunFrames(engine, 1);
  EXPECT_EQ(loc.fixCount(), before + 1);
  EXPECT_EQ(loc.lastData().latitude, kLat + 0.01);
  EXPECT_EQ(loc.lastData().altitude, 12);
  // The cadence restarts from the teleport.
  const std::vector<double> times = FixTimes(1.5);
  // One second after the teleport's fix falls inside these 1.5 s, two seconds after it does not.
  EXPECT_EQ(times.size(), 1u);
}

TEST_F(VirtualDeviceTest, LocationSettingsPlayAsStatusSequences) {
  struct Case {
    VirtualLocation setting;
    double initialising;
    Status at2s, at4s;
  };
  // The checks at 2 and 4 seconds lie on either side of the 3 second startup. Off comes last
  // because it flips the user's switch, which is checked after the loop.
  const Case cases[] = {
      {VirtualLocation::Running, 3, Status::Initializing, Status::Running},
      {VirtualLocation::Failed, 3, Status::Initializing, Status::Failed},
      {VirtualLocation::Initialising, 0, Status::Initializing, Status::Initializing},
      {VirtualLocation::Off, 0, Status::Stopped, Status::Stopped},
  };
  test::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.setting));
    loc.Stop();
    device.SetLocation(c.setting, c.initialising);
    EXPECT_EQ(device.location(), c.setting);
    // Fixes from earlier cases stay counted, so each case compares with its own starting value.
    const std::uint64_t fixes = loc.fixCount();
    loc.Start();
    RunSeconds(engine, 2);
    EXPECT_EQ(loc.status(), c.at2s);
    EXPECT_EQ(loc.fixCount(), fixes) << "no fix while not running";
    RunSeconds(engine, 2);
    EXPECT_EQ(loc.status(), c.at4s);
    EXPECT_EQ(loc.fixCount() > fixes, c.at4s == Status::Running);
  }
  EXPECT_FALSE(loc.isEnabledByUser());
  EXPECT_TRUE(log.Contains("switched location off"));
}

TEST_F(VirtualDeviceTest, RunningAfterThreeSecondsDeliversItsFirstFixInThatFrame) {
  device.SetLocation(VirtualLocation::Running, 3);
  const double startedAt = engine.time();
  loc.Start();
  while (loc.status() == Status::Initializing) engine.Frame(kFrameSeconds);
  EXPECT_EQ(loc.status(), Status::Running);
  EXPECT_GE(engine.time() - startedAt, 3.0 - 1e-9);
  EXPECT_LT(engine.time() - startedAt, 3.0 + kFrameSeconds);
  // The loop ended in the very frame that changed the status, so the first fix must have been
  // delivered in that same frame and not one later.
  EXPECT_EQ(loc.fixCount(), 1u);
}

TEST_F(VirtualDeviceTest, WalkingAHundredMetresNorthTakesItsTimeAndEndsOnTheTarget) {
  const GeoPoint target = Destination(kLat, kLon, 0, 100);
  device.WalkTo(target.latitude, target.longitude);
  const double start = engine.time();
  // The default walking speed is 1.4 m/s, so 100 m take about 71.4 s and this runs for half of
  // that.
  RunSeconds(engine, 100.0 / 1.4 / 2);
  EXPECT_TRUE(device.isWalking());
  // One frame of walking covers 1.4 / 30, or about 0.047 m, so the tolerance allows for being a
  // single frame off.
  EXPECT_NEAR(HaversineMetres(kLat, kLon, device.latitude(), device.longitude()), 50, 0.05);
  while (device.isWalking() && engine.time() - start < 200) engine.Frame(kFrameSeconds);
  const double took = engine.time() - start;
  EXPECT_GE(took, 100.0 / 1.4 - 1e-9);
  EXPECT_LT(took, 100.0 / 1.4 + kFrameSeconds);
  // Exact equality on purpose: arriving must set the target itself, since a sum of small steps
  // would miss it by rounding.
  EXPECT_EQ(device.latitude(), target.latitude);
  EXPECT_EQ(device.longitude(), target.longitude);
  RunSeconds(engine, 1);
  EXPECT_EQ(device.latitude(), target.latitude);
}

TEST_F(VirtualDeviceTest, TheGyroscopeCameraShowsTheHeldView) {
  constexpr float kDeg = 3.14159265f / 180;
  for (float heading : {0.0f, 45.0f, 90.0f, 200.0f, 359.0f})
    for (float pitch : {-80.0f, -20.0f, 0.0f, 30.0f, 85.0f})
      for (float roll : {-30.0f, 0.0f, 60.0f}) {
        SCOPED_TRACE(testing::Message() << heading << " " << pitch << " " << roll);
        device.Face(heading);
        device.Tilt(pitch, roll);
        RunFrames(engine, 1);
        const Quaternion camera = CameraFromGyroscope();
        // The expected view direction with x east, y up and z north. Heading turns clockwise from
        // north and positive pitch looks up: heading 90 with pitch 0 gives (1, 0, 0), and pitch 30
        // gives y = 0.5.
        const Vector3 forward{std::cos(pitch * kDeg) * std::sin(heading * kDeg), std::sin(pitch * kDeg),
                              std::cos(pitch * kDeg) * std::cos(heading * kDeg)};
        EXPECT_TRUE(Near(camera * Vector3::Forward(), forward, 1e-4f));
        // The forward direction says nothing about roll, so the whole rotation is compared as
        // well.
        EXPECT_LT(Angle(camera, device.viewRotation()), 0.01f);
      }
  device.Face(90);
  device.Tilt(0, 0);
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(CameraFromGyroscope() * Vector3::Forward(), {1, 0, 0}, 1e-5f));
  device.Face(0);
  device.Tilt(30, 0);
  RunFrames(engine, 1);
  EXPECT_NEAR((CameraFromGyroscope() * Vector3::Forward()).y, 0.5f, 1e-5f);
  device.Tilt(0, 30);
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(CameraFromGyroscope() * Vector3::Up(), {0.5f, 0.8660254f, 0}, 1e-5f)) << "clockwise roll";
}

TEST_F(VirtualDeviceTest, GravityAndCompassFollowTheTruth) {
  struct Case {
    float pitch, roll;
    Vector3 gravity;
  };
  // Gravity in the phone's own axes. Held upright it runs along -y; with the view straight down
  // the screen faces up and it runs along -z. Pitch 30 splits it into -cos 30 = -0.866 on y and
  // sin 30 = 0.5 on z.
  const Case cases[] = {
      {0, 0, {0, -1, 0}},  {-90, 0, {0, 0, -1}}, {90, 0, {0, 0, 1}},
      {0, 90, {1, 0, 0}},  {30, 0, {0, -0.8660254f, 0.5f}},
  };
  Accelerometer& acc = engine.Service<Accelerometer>();
  compass.enabled = true;
  for (const Case& c : cases) {
    device.Face(c.pitch + 200);  // the heading must not change gravity
    device.Tilt(c.pitch, c.roll);
    RunFrames(engine, 1);
    EXPECT_TRUE(Near(acc.acceleration(), c.gravity, 1e-5f)) << c.pitch << " " << c.roll;
    // The headings used are 200, 110, 290, 200 and 230, so each case also moves the compass to a
    // known value.
    EXPECT_FLOAT_EQ(compass.trueHeading(), NormalizeHeading(c.pitch + 200));
    // The simulated phone has no difference between magnetic and true north.
    EXPECT_FLOAT_EQ(compass.magneticHeading(), compass.trueHeading());
  }
}

TEST_F(VirtualDeviceTest, TurningShowsAsRotationRateAboutThePhonesAxes) {
  gyro.enabled = true;
  device.Face(354);
  RunFrames(engine, 1);
  // The first frame reports no rotation although a heading was just set: taking up the starting
  // pose is not a turn.
  EXPECT_EQ(gyro.rotationRate(), Vector3::Zero());
  // 90 degrees a second, clockwise seen from above, across north where the attitude's sign flips.
  for (int i = 1; i <= 5; ++i) {
    // Each frame adds 3 degrees in 1/30 s, which is 90 degrees or pi/2 radians a second. The
    // headings run 357, 360, 363, 366, 369, so the step over north must look like the others and
    // not like a turn of almost 360 degrees back.
    device.Face(354.0f + 3.0f * i);
    RunFrames(engine, 1);
    // Upright, the phone's y axis is up; clockwise from above is negative about it.
    EXPECT_TRUE(Near(gyro.rotationRate(), {0, -3.14159265f / 2, 0}, 1e-3f)) << device.heading();
  }
  // No new heading was set, so the rate must drop to zero rather than keep its last value.
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(gyro.rotationRate(), Vector3::Zero(), 1e-6f));
}

TEST_F(VirtualDeviceTest, RefusedTruthChangesNothing) {
  test::LogCapture log;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  device.Face(10);
  device.Tilt(5, 6);
  device.At(nan, 0);
  device.At(91, 0);
  device.At(0, -181);
  device.At(0, 0, std::numeric_limits<double>::infinity());
  device.Face(std::numeric_limits<float>::infinity());
  device.Tilt(std::numeric_limits<float>::quiet_NaN(), 0);
  // Finite but beyond straight up: 90 is accepted as a pitch elsewhere, 95 is not.
  device.Tilt(95, 0);
  // The target is valid here and in the next call; the speed of 0 or below is what gets refused.
  device.WalkTo(kLat + 0.001, kLon, 0);
  device.WalkTo(kLat + 0.001, kLon, -1);
  device.WalkTo(nan, kLon);
  device.SetGpsNoise(-1);
  device.SetCompassNoise(std::numeric_limits<float>::quiet_NaN());
  device.SetLocation(VirtualLocation::Failed, -2);
  // Four positions, one heading, two tilts, three walks, two noise settings and one location
  // setting make thirteen. The accepted Face and Tilt at the top log nothing.
  EXPECT_EQ(log.lines().size(), 13u);
  EXPECT_EQ(device.latitude(), kLat);
  EXPECT_EQ(device.longitude(), kLon);
  EXPECT_EQ(device.heading(), 10);
  EXPECT_EQ(device.pitch(), 5);
  EXPECT_EQ(device.roll(), 6);
  EXPECT_FALSE(device.isWalking());
  EXPECT_EQ(device.location(), VirtualLocation::Running);
  EXPECT_EQ(loc.startup().outcome, LocationOutcome::Runs);
}

TEST(VirtualLocationNames, ParseWhatToStringWrites) {
  for (VirtualLocation l : {VirtualLocation::Off, VirtualLocation::Initialising, VirtualLocation::Running,
                            VirtualLocation::Failed}) {
    VirtualLocation parsed = VirtualLocation::Running;
    ASSERT_TRUE(ParseVirtualLocation(ToString(l), parsed));
    EXPECT_EQ(parsed, l);
  }
  VirtualLocation out = VirtualLocation::Off;
  // Both spellings are read as the same setting, while matching stays case sensitive: "Running"
  // with a capital is refused below.
  EXPECT_TRUE(ParseVirtualLocation("initializing", out));
  EXPECT_EQ(out, VirtualLocation::Initialising);
  EXPECT_FALSE(ParseVirtualLocation("Running", out));
  EXPECT_FALSE(ParseVirtualLocation("", out));
}

// ---- noise

struct NoisyRun {
  std::vector<LocationInfo> fixes;
  std::vector<float> headings;
};

// Runs a fresh engine for 150 frames and records each frame's heading and each new fix. The seed
// is set before the first frame, so equal arguments give equal draws from the start.
NoisyRun RunNoisy(std::uint64_t seed, double gpsMetres, float compassDegrees) {
  Engine engine;
  EngineScope scope(engine);
  engine.random().Seed(seed);
  VirtualDevice& device = engine.Service<VirtualDevice>();
  LocationService& loc = engine.Service<LocationService>();
  Compass& compass = engine.Service<Compass>();
  compass.enabled = true;
  device.At(kLat, kLon);
  // Close to north on purpose: with 3 degrees of noise the heading can fall to -2, which must be
  // reported as 358.
  device.Face(1);
  device.SetGpsNoise(gpsMetres);
  device.SetCompassNoise(compassDegrees);
  loc.Start();
  NoisyRun run;
  std::uint64_t seen = 0;
  for (int i = 0; i < 150; ++i) {
    engine.Frame(kFrameSeconds);
    run.headings.push_back(compass.trueHeading());
    if (loc.fixCount() != seen) {
      seen = loc.fixCount();
      run.fixes.push_back(loc.lastData());
    }
  }
  return run;
}

TEST(VirtualDeviceNoise, RepeatsForASeedStaysWithinItsBoundsAndDiffersAcrossSeeds) {
  const NoisyRun a = RunNoisy(7, 4, 3);
  const NoisyRun b = RunNoisy(7, 4, 3);
  const NoisyRun c = RunNoisy(8, 4, 3);
  // 150 frames are 5 seconds. The first fix comes in the first frame and four more at one second
  // steps; a sixth would be due one frame after the end.
  ASSERT_EQ(a.fixes.size(), 5u);
  ASSERT_EQ(b.fixes.size(), a.fixes.size());
  bool anyDifferent = false;
  for (std::size_t i = 0; i < a.fixes.size(); ++i) {
    EXPECT_EQ(a.fixes[i].latitude, b.fixes[i].latitude);
    EXPECT_EQ(a.fixes[i].longitude, b.fixes[i].longitude);
    const double off = HaversineMetres(kLat, kLon, a.fixes[i].latitude, a.fixes[i].longitude);
    EXPECT_GT(off, 0.0);
    // A corner 4 m north and 4 m east of the truth is 4 times the square root of 2, about 5.66 m,
    // away. The reported accuracy is that same worst case.
    EXPECT_LE(off, 4 * std::sqrt(2.0) + 1e-6);
    EXPECT_FLOAT_EQ(a.fixes[i].horizontalAccuracy, 4 * std::sqrt(2.0f));
    anyDifferent |= a.fixes[i].latitude != c.fixes[i].latitude;
  }
  EXPECT_TRUE(anyDifferent);
  EXPECT_EQ(a.headings, b.headings);
  EXPECT_NE(a.headings, c.headings);
  bool wrapped = false;
  for (float h : a.headings) {
    // The signed shortest difference: from 1 to 358 it is -3, where plain subtraction would give
    // 357.
    const float off = DeltaAngle(1.0f, h);
    EXPECT_LE(std::fabs(off), 3.0f + 1e-4f);
    wrapped |= h > 300;
  }
  EXPECT_TRUE(wrapped) << "noise below north is folded into [0, 360)";
}

TEST(VirtualDeviceNoise, OffByDefaultAndDrawsNothing) {
  Engine engine;
  EngineScope scope(engine);
  engine.random().Seed(11);
  // A second generator with the same seed that nobody draws from. If the engine's next number
  // equals its first one, three seconds of fixes used up no random numbers, so leaving noise off
  // does not shift other users of the generator.
  Random untouched(11);
  engine.Service<VirtualDevice>().At(kLat, kLon);
  engine.Service<LocationService>().Start();
  RunSeconds(engine, 3);
  EXPECT_EQ(engine.random().NextU32(), untouched.NextU32());
  EXPECT_EQ(engine.Service<LocationService>().lastData().latitude, kLat);
}

}  // namespace
}  // namespace lotus

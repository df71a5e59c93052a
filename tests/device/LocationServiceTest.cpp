/*
 * Drives the location service through its statuses with scripted startups, the user's switch and
 * pushed fixes, and checks what the app would read. Start and Stop record what the app wants, the
 * switch decides whether that may take effect, and engine frames move a startup from Initializing
 * to its outcome. Time is scene time, so long waits cost no real time.
 */
#include "platform/device/LocationService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::kFrameSeconds;
using test::RunFrames;
using test::RunSeconds;
using Status = LocationServiceStatus;

class LocationServiceTest : public ::testing::Test {
 protected:
  // Scene time from now until the status leaves `from`, or a negative number if it never does.
  double SecondsUntilStatusLeaves(Status from, double limit) {
    const double start = engine.time();
    while (engine.time() - start < limit) {
      engine.Frame(kFrameSeconds);
      // Looks after each whole frame, so the shortest answer is one frame. That is why a startup
      // of 0 seconds is expected to take kFrameSeconds below.
      if (loc.status() != from) return engine.time() - start;
    }
    return -1;
  }

  Engine engine;
  LocationService& loc = engine.Service<LocationService>();
};

TEST_F(LocationServiceTest, StartWhileSwitchedOffStaysStopped) {
  test::LogCapture log;
  loc.SetEnabledByUser(false);
  loc.Start();
  EXPECT_EQ(loc.status(), Status::Stopped);
  EXPECT_TRUE(log.Contains("switched location off"));
  // Five seconds of frames would expose a startup that had been queued despite the switch.
  RunSeconds(engine, 5);
  EXPECT_EQ(loc.status(), Status::Stopped);
}

TEST_F(LocationServiceTest, StartupsPlayOutAtInputSteps) {
  struct Case {
    LocationStartup startup;
    Status settled;
    double seconds;  // until it leaves Initializing; negative: never
  };
  const Case cases[] = {
      {{0, LocationOutcome::Runs}, Status::Running, kFrameSeconds},
      {{3, LocationOutcome::Runs}, Status::Running, 3},
      {{1, LocationOutcome::Fails}, Status::Failed, 1},
      {{0, LocationOutcome::NeverSettles}, Status::Initializing, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startup.initialisingSeconds);
    // The service is still started from the previous case, and a new startup given to a started
    // service begins playing at once. Stopping first makes Start the moment the timing begins.
    loc.Stop();
    ASSERT_TRUE(loc.SetStartup(c.startup));
    loc.Start();
    EXPECT_EQ(loc.status(), Status::Initializing);
    const double took = SecondsUntilStatusLeaves(Status::Initializing, 60);
    EXPECT_EQ(loc.status(), c.settled);
    if (c.seconds < 0) {
      EXPECT_LT(took, 0);
    } else {
      // The small allowance absorbs rounding from adding up many frame times. A 3 second startup
      // must settle no earlier than 3 s and less than one frame later.
      EXPECT_GE(took, c.seconds - 1e-6);
      EXPECT_LT(took, c.seconds + kFrameSeconds);
    }
  }
}

TEST_F(LocationServiceTest, NewStartupReplaysForAStartedService) {
  loc.Start();
  RunFrames(engine, 1);
  ASSERT_EQ(loc.status(), Status::Running);
  ASSERT_TRUE(loc.SetStartup({2, LocationOutcome::Fails}));
  EXPECT_EQ(loc.status(), Status::Initializing);
  // Slightly more than the 2 seconds, so the frame in which the startup settles is included.
  RunSeconds(engine, 2.05);
  EXPECT_EQ(loc.status(), Status::Failed);
}

// The app's request outlives the visitor's switch: switched on again, a started service comes back
// by itself, whoever reports the switch (a host or the virtual phone), and one stopped meanwhile does not.
TEST_F(LocationServiceTest, SwitchingOffStopsAndSwitchingOnResumesAStartedService) {
  loc.Start();
  RunFrames(engine, 1);
  loc.SetEnabledByUser(false);
  EXPECT_EQ(loc.status(), Status::Stopped);
  // The repeated report must not erase the memory that the app had started the service, or the
  // next switch-on would leave it stopped.
  loc.SetEnabledByUser(false);  // a host that reports the switch again
  loc.SetEnabledByUser(true);
  // Resuming plays the startup again, so the service passes through Initializing before it runs.
  EXPECT_EQ(loc.status(), Status::Initializing);
  RunFrames(engine, 1);
  EXPECT_EQ(loc.status(), Status::Running);

  loc.SetEnabledByUser(false);
  // A stop while switched off withdraws the app's request, so the later switch-on finds nothing to
  // resume.
  loc.Stop();  // the scene that wanted fixes went away
  loc.SetEnabledByUser(true);
  EXPECT_EQ(loc.status(), Status::Stopped);
  loc.SetEnabledByUser(false);
  loc.SetEnabledByUser(true);
  EXPECT_EQ(loc.status(), Status::Stopped) << "never started: nothing to resume";
}

TEST_F(LocationServiceTest, FixesAreKeptAsReportedWhileStarted) {
  loc.Start();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Pushed before a frame has run, while the service is still Initializing: being started is
  // enough for a fix to be taken. Latitude 95 and longitude -200 are out of range and must come
  // back unclamped.
  loc.PushFix({1.0, 95.0, -200.0, 3.0, 4.0f, 6.0f});
  EXPECT_EQ(loc.lastData().latitude, 95.0);
  EXPECT_EQ(loc.lastData().longitude, -200.0);
  RunFrames(engine, 1);
  loc.PushFix({2.0, nan, 10.0, 0, 0, 0});
  EXPECT_TRUE(std::isnan(loc.lastData().latitude));
  EXPECT_EQ(loc.fixCount(), 2u);
  loc.Stop();
  EXPECT_TRUE(std::isnan(loc.lastData().latitude)) << "a stop keeps the last fix";
}

TEST_F(LocationServiceTest, RefusedInputChangesNothing) {
  test::LogCapture log;
  loc.PushFix({1.0, 10, 20, 0, 5, 5});
  EXPECT_TRUE(log.Contains("fix refused"));
  EXPECT_FALSE(loc.hasData());

  loc.Start(std::numeric_limits<float>::quiet_NaN(), 10);
  EXPECT_EQ(loc.status(), Status::Stopped);
  loc.Start(10, -1);
  EXPECT_EQ(loc.status(), Status::Stopped);

  EXPECT_FALSE(loc.SetStartup({-1, LocationOutcome::Fails}));
  EXPECT_FALSE(loc.SetStartup({std::numeric_limits<double>::infinity(), LocationOutcome::Fails}));
  // Both refused startups asked for Fails, so reading Runs here shows that neither was stored in
  // part.
  EXPECT_EQ(loc.startup().outcome, LocationOutcome::Runs);
  // One refused fix, two refused starts and two refused startups make five lines.
  EXPECT_EQ(log.lines().size(), 5u);
}

}  // namespace
}  // namespace lotus

/*
 * Runs the GPS manager against a scripted location service and checks which position it takes over
 * and what it asks of the host. A test sets how the service starts, then adds the manager, pushes
 * fixes and lets frames pass, because the manager looks at the starting service about once a
 * second and follows fixes frame by frame once it runs. The service is tried switched off,
 * running, failing and never settling. Fake mode is tried without a fix, so nothing but the fake
 * position can move the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/GPSManager.h"
#include "platform/device/LocationService.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

class GPSManagerTest : public test::ModuleFixture {
 protected:
  GPSManagerTest() { NameHost(); }
  // The explicit return type keeps the reference; without it the lambda would deduce a plain
  // value.
  LocationService& Service() { return Run([]() -> LocationService& { return LocationService::Current(); }); }
  GPSManager* AddManager() {
    return Run([&] { return module_.engine().CreateObject("GPS")->AddComponent<GPSManager>(); });
  }
  // Thirty frames make a second. Adding 0.5 before the cast rounds to the nearest frame, so a
  // product a hair under a whole number does not lose one.
  void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
  void PushFix(double lat, double lon) {
    Run([&] {
      LocationInfo fix;
      fix.latitude = lat;
      fix.longitude = lon;
      LocationService::Current().PushFix(fix);
    });
  }
  int RequireEvents() const {
    return static_cast<int>(std::count(received.begin(), received.end(), "OnLocationServiceRequire\\?/ "));
  }
};

TEST_F(GPSManagerTest, SwitchedOffAtStartAsksTheHostOnceAndNeverStarts) {
  Run([&] { Service().SetEnabledByUser(false); });
  GPSManager* gps = AddManager();
  // Runs past the ten looks the manager takes at a starting service, so a request repeated in that
  // time would be counted.
  Seconds(12);
  EXPECT_EQ(RequireEvents(), 1);
  EXPECT_FALSE(gps->isStartGPS());
}

TEST_F(GPSManagerTest, TheFirstFixIsTakenWhenTheServiceRuns) {
  // Startup takes 2.5 s: the look after 2 s still finds the service initialising, and the one
  // after 3 s finds it running.
  Run([&] { Service().SetStartup({2.5, LocationOutcome::Runs}); });
  GPSManager* gps = AddManager();
  Frames(1);
  PushFix(22.3, 114.0);
  Seconds(2);
  EXPECT_FALSE(gps->isStartGPS()) << "still initialising";
  Seconds(1.1);  // the third look, after the third wait
  EXPECT_TRUE(gps->isStartGPS());
  EXPECT_DOUBLE_EQ(gps->lat, 22.3);
  EXPECT_EQ(RequireEvents(), 0);
  PushFix(22.301, 114.002);
  Frames(1);
  EXPECT_DOUBLE_EQ(gps->lon, 114.002) << "every frame follows the latest fix";
}

TEST_F(GPSManagerTest, FixesThatAreNoPlaceOnEarthKeepTheLastGoodPositionWithOneLineEach) {
  Run([&] { Service().SetStartup({0, LocationOutcome::Runs}); });
  GPSManager* gps = AddManager();
  Frames(1);
  PushFix(22.3, 114.0);
  Seconds(1.1);
  ASSERT_TRUE(gps->isStartGPS());
  // Each pair breaks one rule: a latitude that is finite but huge, a longitude that is not a
  // number, a latitude past 90 and a longitude past -180.
  for (auto [lat, lon] : {std::pair{1e308, 114.0}, {22.3, std::nan("")}, {91.0, 0.0}, {0.0, -180.5}}) {
    SCOPED_TRACE(std::to_string(lat) + ", " + std::to_string(lon));
    test::LogCapture log;
    PushFix(lat, lon);
    // Five frames see the same bad fix, yet one line is expected: the log marks the start of a run
    // of bad fixes, not each frame.
    Frames(5);
    EXPECT_DOUBLE_EQ(gps->lat, 22.3);
    EXPECT_DOUBLE_EQ(gps->lon, 114.0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("is no place on Earth; the last good position is kept"));
    PushFix(22.3, 114.0);  // a good one between, so that the next bad one is a new run
    Frames(1);
  }
}

TEST_F(GPSManagerTest, AServiceThatNeverSettlesGivesUpSilentlyAfterTenLooks) {
  Run([&] { Service().SetStartup({0, LocationOutcome::NeverSettles}); });
  GPSManager* gps = AddManager();
  Seconds(11);
  EXPECT_FALSE(gps->isStartGPS());
  EXPECT_EQ(RequireEvents(), 0);
}

TEST_F(GPSManagerTest, AFailedServiceAsksTheHostAndStillUsesItsLastFix) {
  Run([&] { Service().SetStartup({0, LocationOutcome::Fails}); });
  GPSManager* gps = AddManager();
  Seconds(1.5);  // the second look, after the first wait
  EXPECT_EQ(RequireEvents(), 1);
  // A failed service held no fix: the zero position is valid, so it is taken, as the device reported it.
  EXPECT_TRUE(gps->isStartGPS());
}

TEST_F(GPSManagerTest, FakeModeOverridesAndMovesAtTheNextFrame) {
  GPSManager* gps = AddManager();
  Run([&] { gps->FakeGPS(22.0, 114.0); });
  EXPECT_DOUBLE_EQ(gps->lat, 22.0) << "applied at once";
  // Kind 2 adds to the latitude. The step reaches lat at the next frame, so the value right after
  // the call is still the old one.
  Run([&] { gps->UpdateFakeGPS(2, 0.00001); });
  EXPECT_DOUBLE_EQ(gps->lat, 22.0);
  Frames(1);
  EXPECT_DOUBLE_EQ(gps->lat, 22.00001);
  Run([&] {
    gps->UpdateFakeGPS(7, 5);  // an unknown kind changes nothing
    gps->StopFakeGPS();
  });
  EXPECT_DOUBLE_EQ(gps->lat, 22.00001) << "no fix yet: the last fake position stays";
  EXPECT_FALSE(gps->isStartGPS()) << "fake mode alone does not start";
}

}  // namespace
}  // namespace lotus

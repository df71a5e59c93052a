/*
 * Checks great-circle distance, bearing and destination on a spherical earth, with angles in
 * degrees and distances in metres. Distances and bearings are first compared with known values,
 * and Destination is then verified by measuring back from its result with those same functions.
 */
#include "platform/device/Geo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lotus {
namespace {

// Length of one degree along a great circle, roughly 111 km.
constexpr double kMetresPerDegree = kMeanEarthRadiusMetres * 3.14159265358979323846 / 180.0;

TEST(Haversine, KnownDistances) {
  EXPECT_NEAR(HaversineMetres(0, 0, 1, 0), kMetresPerDegree, 1e-6);
  EXPECT_NEAR(HaversineMetres(0, 0, 0, 1), kMetresPerDegree, 1e-6);
  // A degree of longitude shrinks with the cosine of the latitude.
  EXPECT_NEAR(HaversineMetres(60, 10, 60, 11), kMetresPerDegree * 0.5, 5.0);
  EXPECT_EQ(HaversineMetres(37.5, 127.0, 37.5, 127.0), 0.0);
  // Antipodes sit where rounding could push the haversine past 1; there the formula keeps only
  // about eight digits.
  const double half = HaversineMetres(10, 20, -10, -160);
  EXPECT_TRUE(std::isfinite(half));
  EXPECT_NEAR(half, kMeanEarthRadiusMetres * 3.14159265358979323846, 1.0);
}

TEST(Bearing, CompassPointsAndCoincidentPoints) {
  struct Case {
    double lat, lon, expected;
  };
  // All bearings start at (0, 0). On a sphere the one to (1, 1) is about 44.996 rather than 45,
  // which the 0.01 tolerance absorbs.
  const Case cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, 1, 45}};
  for (const Case& c : cases) EXPECT_NEAR(BearingDegrees(0, 0, c.lat, c.lon), c.expected, 0.01) << c.lat << ", " << c.lon;
  EXPECT_EQ(BearingDegrees(35.0, 129.0, 35.0, 129.0), 0.0);
  // A tiny step due west must read 270, not -90.
  EXPECT_NEAR(BearingDegrees(0, 0.0000001, 0, 0), 270.0, 1e-6);
}

TEST(Destination, GoesTheDistanceAtTheBearing) {
  struct Case {
    double lat, lon, bearing, metres;
  };
  const Case cases[] = {{35.79, 129.33, 0, 100}, {35.79, 129.33, 137.5, 2500}, {-33.9, 18.4, 271, 1},
                        {0, 0, 90, 500000}};
  for (const Case& c : cases) {
    const GeoPoint p = Destination(c.lat, c.lon, c.bearing, c.metres);
    // The tolerance grows with distance: about 0.0005 m at 500 km, but only about a micrometre at
    // 1 m.
    EXPECT_NEAR(HaversineMetres(c.lat, c.lon, p.latitude, p.longitude), c.metres, c.metres * 1e-9 + 1e-6);
    EXPECT_NEAR(BearingDegrees(c.lat, c.lon, p.latitude, p.longitude), c.bearing, 1e-6);
  }
}

TEST(Destination, FoldsLongitudeAcrossTheAntimeridian) {
  const GeoPoint p = Destination(0, 179.9999, 90, 1000);
  EXPECT_GE(p.longitude, -180.0);
  // 1000 m is about 0.009 degrees at the equator, so the raw longitude of about 180.0089 folds to
  // about -179.991.
  EXPECT_LT(p.longitude, -179.99);
  EXPECT_NEAR(HaversineMetres(0, 179.9999, p.latitude, p.longitude), 1000, 1e-6);
}

}  // namespace
}  // namespace lotus

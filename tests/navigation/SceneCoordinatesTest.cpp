/*
 * Checks the conversion from latitude and longitude to scene metres around an origin: x grows
 * eastward and z northward. The helpers go the other way, from metres to degrees, so each expected
 * position is a plain distance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/SceneCoordinates.h"

namespace lotus {
namespace {

constexpr double kLat = 22.3, kLon = 114.0;
// Degrees of latitude and longitude for a distance here.
double NorthDegrees(double metres) { return metres / kEarthRadiusMetres * 180.0 / M_PI; }
// Circles of latitude shrink with the cosine of the latitude, so the same distance east takes more
// degrees: at 22.3 about 1.08 times as many as north.
double EastDegrees(double metres) { return NorthDegrees(metres) / std::cos(kLat * M_PI / 180.0); }

TEST(SceneCoordinatesTest, PointsLieOnTheirBearingAtTheirDistance) {
  Vector3 east = CalculatePosition(kLat, kLon, kLat, kLon + EastDegrees(100));
  EXPECT_NEAR(east.x, 100, 0.05);
  EXPECT_NEAR(east.z, 0, 0.05);
  Vector3 north = CalculatePosition(kLat, kLon, kLat + NorthDegrees(50), kLon);
  EXPECT_NEAR(north.x, 0, 1e-4);
  EXPECT_NEAR(north.z, 50, 1e-3);
  Vector3 south = CalculatePosition(kLat, kLon, kLat - NorthDegrees(30), kLon);
  EXPECT_NEAR(south.z, -30, 1e-3);
  EXPECT_EQ(CalculatePosition(kLat, kLon, kLat, kLon), (Vector3{0, 0, 0}));
}

TEST(SceneCoordinatesTest, DistanceIsSymmetricAndZeroToItself) {
  EXPECT_EQ(CalculateDistance(kLat, kLon, kLat, kLon), 0.0f);
  const double lat2 = kLat + 0.01, lon2 = kLon - 0.02;
  // Compared exactly, without a tolerance: swapping the two places must not change even the last
  // bit.
  EXPECT_EQ(CalculateDistance(kLat, kLon, lat2, lon2), CalculateDistance(lat2, lon2, kLat, kLon));
  EXPECT_NEAR(CalculateDistance(kLat, kLon, kLat + NorthDegrees(1000), kLon), 1000, 1e-2);
}

}  // namespace
}  // namespace lotus

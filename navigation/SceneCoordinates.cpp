/*
 * Works out distances and flat offsets between points given in degrees, on a sphere of
 * kEarthRadiusMetres. Both public functions share one haversine helper, so a position's length
 * agrees with the distance for the same pair, apart from float rounding.
 */
#include "navigation/SceneCoordinates.h"

#include <cmath>

namespace lotus {

namespace {
constexpr double kRad = 3.14159265358979323846 / 180.0;

double Haversine(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = lat1 * kRad, phi2 = lat2 * kRad;
  const double dPhi = (lat2 - lat1) * kRad, dLambda = (lon2 - lon1) * kRad;
  const double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
  const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
  return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusMetres;
}
}  // namespace

float CalculateDistance(double lat1, double lon1, double lat2, double lon2) {
  return static_cast<float>(Haversine(lat1, lon1, lat2, lon2));
}

Vector3 CalculatePosition(double originLat, double originLon, double lat, double lon) {
  const double d = Haversine(originLat, originLon, lat, lon);
  const double phi1 = originLat * kRad, phi2 = lat * kRad, dLambda = (lon - originLon) * kRad;
  const double east = std::sin(dLambda) * std::cos(phi2);
  const double north = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
  // The length of the unscaled bearing vector; dividing by it leaves a pure direction for d to
  // stretch. One degree due north gives z of about 111195.
  const double r = std::sqrt(east * east + north * north);
  // Identical points have no bearing, and the division below would be 0 / 0.
  if (r == 0 || d == 0) return {0, 0, 0};
  return {static_cast<float>(d * east / r), 0, static_cast<float>(d * north / r)};
}

}  // namespace lotus

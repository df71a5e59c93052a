/*
 * Works out distance, bearing and end point on a sphere with double-precision trigonometry. The
 * functions share no state; each turns degrees into radians on entry and, where it returns angles,
 * back again.
 */
#include "platform/device/Geo.h"

#include <algorithm>
#include <cmath>

namespace lotus {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDegToRad = kPiD / 180.0;
constexpr double kRadToDeg = 180.0 / kPiD;

// Adding 180 before the remainder puts the seam at the date line: 190 gives 10, then -170, and 180
// itself becomes -180. fmod keeps the sign of its input, so -190 leaves -10 and needs the extra
// turn to end at 170.
double WrapLongitude(double deg) {
  double r = std::fmod(deg + 180.0, 360.0);
  if (r < 0) r += 360.0;
  return r - 180.0;
}

}  // namespace

double HaversineMetres(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * kDegToRad;
  const double dLon = (lon2 - lon1) * kDegToRad;
  const double s = std::sin(dLat / 2);
  const double t = std::sin(dLon / 2);
  const double a = s * s + std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) * t * t;
  // Rounding can push a just past 1 for antipodal points, where asin would give NaN.
  return 2.0 * kMeanEarthRadiusMetres * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

double BearingDegrees(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 * kDegToRad;
  const double p2 = lat2 * kDegToRad;
  const double dLon = (lon2 - lon1) * kDegToRad;
  const double y = std::sin(dLon) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dLon);
  if (x == 0 && y == 0) return 0;
  double deg = std::atan2(y, x) * kRadToDeg;
  if (deg < 0) deg += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which would leave the half-open
  // range.
  return deg >= 360.0 ? 0.0 : deg;
}

GeoPoint Destination(double lat, double lon, double bearingDeg, double metres) {
  const double d = metres / kMeanEarthRadiusMetres;
  const double p1 = lat * kDegToRad;
  const double b = bearingDeg * kDegToRad;
  const double sinP2 = std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b);
  // Near a pole rounding can carry the sine past 1, where asin gives NaN.
  const double p2 = std::asin(std::clamp(sinP2, -1.0, 1.0));
  const double l2 = lon * kDegToRad +
                    std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * sinP2);
  return {p2 * kRadToDeg, WrapLongitude(l2 * kRadToDeg)};
}

}  // namespace lotus

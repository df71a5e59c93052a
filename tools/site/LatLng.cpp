#include "tools/site/LatLng.h"

#include <cmath>
#include <numbers>

namespace lotus::site {

namespace {
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
}  // namespace

double HaversineMetres(LatLng a, LatLng b) {
  const double dLat = Radians(b.lat - a.lat);
  const double dLng = Radians(b.lng - a.lng);
  const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(Radians(a.lat)) * std::cos(Radians(b.lat)) * std::sin(dLng / 2) * std::sin(dLng / 2);
  // Rounding can push s a hair past 1 for antipodal points; asin would then give NaN.
  return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::fmin(1.0, s)));
}

bool IsOnEarth(LatLng p) {
  return std::isfinite(p.lat) && std::isfinite(p.lng) && p.lat >= -90 && p.lat <= 90 && p.lng >= -180 && p.lng <= 180;
}

}  // namespace lotus::site

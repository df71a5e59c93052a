#pragma once
// Positions on the earth's surface in degrees (64-bit), on a sphere of the mean earth radius. Pure
// arithmetic: callers check that their inputs are finite and in range.
namespace lotus {

inline constexpr double kMeanEarthRadiusMetres = 6371000.0;

struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

// Great-circle distance.
double HaversineMetres(double lat1, double lon1, double lat2, double lon2);

// Initial compass bearing of the great circle from the first point to the second, in [0, 360);
// 0 for coincident points.
double BearingDegrees(double lat1, double lon1, double lat2, double lon2);

// The point reached by going `metres` along the great circle that leaves (lat, lon) at the bearing;
// its longitude is folded into [-180, 180).
GeoPoint Destination(double lat, double lon, double bearingDeg, double metres);

}  // namespace lotus

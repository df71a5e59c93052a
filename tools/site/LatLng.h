#pragma once
// A position on the earth in degrees, and the great-circle distance between two of them.
namespace lotus::site {

struct LatLng {
  double lat = 0;
  double lng = 0;

  friend bool operator==(const LatLng&, const LatLng&) = default;
};

inline constexpr double kEarthRadiusMetres = 6371000.0;

// Haversine distance on a sphere of kEarthRadiusMetres.
double HaversineMetres(LatLng a, LatLng b);

// Valid latitude [-90, 90] and longitude [-180, 180], both finite.
bool IsOnEarth(LatLng p);

}  // namespace lotus::site

#pragma once
// The navigation scene's flat coordinates: metres, x east, z north, y up, origin at the visitor when
// the POI list arrived. All arithmetic is 64-bit; results are 32-bit floats as the scene uses them.
#include "platform/core/Vector.h"

namespace lotus {

inline constexpr double kEarthRadiusMetres = 6371000.0;

// Haversine distance in metres.
float CalculateDistance(double lat1, double lon1, double lat2, double lon2);

// The scene position of (lat, lon) seen from the origin: its haversine distance along its bearing.
Vector3 CalculatePosition(double originLat, double originLon, double lat, double lon);

}  // namespace lotus

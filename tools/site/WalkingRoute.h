#pragma once
// The shortest walk over the path network between two positions: each end is first moved onto the
// nearest point of a path, then the way between those points follows the network.
#include <vector>

#include "tools/site/LatLng.h"
#include "tools/site/PathNetwork.h"

namespace lotus::site {

struct WalkingRoute {
  enum class Status { Found, TooFarFromPaths, Unreachable };
  Status status = Status::Unreachable;
  // Origin's foot point, the network points along the way, destination's foot point; no point
  // repeats the one before it.
  std::vector<LatLng> points;
  double metres = 0;
};

WalkingRoute FindWalkingRoute(const PathNetwork& network, LatLng origin, LatLng destination, double maxSnapMetres);

}  // namespace lotus::site

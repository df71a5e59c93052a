#include "tools/site/PathNetwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace lotus::site {

namespace {

// The foot of the perpendicular from p onto the segment ab, found in a flat frame centred on p (east
// and north in metres). Near p the frame is a linear map of latitude and longitude, so the
// fraction along the segment carries straight back to degrees.
LatLng FootOnSegment(LatLng p, LatLng a, LatLng b) {
  const double metresPerDegree = kEarthRadiusMetres * std::numbers::pi / 180.0;
  const double east = std::cos(p.lat * std::numbers::pi / 180.0) * metresPerDegree;
  const double ax = (a.lng - p.lng) * east, ay = (a.lat - p.lat) * metresPerDegree;
  const double bx = (b.lng - p.lng) * east, by = (b.lat - p.lat) * metresPerDegree;
  const double dx = bx - ax, dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  if (lengthSquared == 0) return a;
  const double t = std::clamp((-ax * dx - ay * dy) / lengthSquared, 0.0, 1.0);
  if (t == 0) return a;
  if (t == 1) return b;
  return {a.lat + t * (b.lat - a.lat), a.lng + t * (b.lng - a.lng)};
}

}  // namespace

PathNetwork::PathNetwork(const std::vector<std::vector<LatLng>>& paths) {
  std::map<std::pair<double, double>, std::size_t> index;
  for (const auto& path : paths) {
    std::optional<std::size_t> previous;
    for (const LatLng& p : path) {
      auto [it, fresh] = index.try_emplace({p.lat, p.lng}, nodes_.size());
      if (fresh) {
        nodes_.push_back(p);
        adjacency_.emplace_back();
      }
      const std::size_t node = it->second;
      if (previous && *previous != node) {
        const double metres = HaversineMetres(nodes_[*previous], p);
        adjacency_[*previous].push_back({node, metres});
        adjacency_[node].push_back({*previous, metres});
        segments_.push_back({*previous, node});
      }
      previous = node;
    }
  }
}

std::optional<PathNetwork::Snap> PathNetwork::Nearest(LatLng p) const {
  std::optional<Snap> best;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const LatLng foot = FootOnSegment(p, nodes_[segments_[i].a], nodes_[segments_[i].b]);
    const double metres = HaversineMetres(p, foot);
    if (!best || metres < best->metres) best = Snap{foot, i, metres};
  }
  return best;
}

}  // namespace lotus::site

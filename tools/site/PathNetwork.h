#pragma once
// The site's walkways as a graph: every path point is a node, points with exactly equal coordinates
// are one node (that is how paths join), and each pair of consecutive points is an edge as long as
// the great-circle distance between them.
#include <cstddef>
#include <optional>
#include <vector>

#include "tools/site/LatLng.h"

namespace lotus::site {

class PathNetwork {
 public:
  struct Edge {
    std::size_t to = 0;
    double metres = 0;
  };
  struct Segment {
    std::size_t a = 0, b = 0;
  };
  // The point of a segment nearest to a position: the foot of the perpendicular, or an end when the
  // perpendicular misses the segment.
  struct Snap {
    LatLng foot;
    std::size_t segment = 0;
    double metres = 0;  // from the position to the foot
  };

  explicit PathNetwork(const std::vector<std::vector<LatLng>>& paths);

  // Nothing when the network has no segment; the first of equally near segments wins.
  std::optional<Snap> Nearest(LatLng p) const;

  const std::vector<LatLng>& nodes() const { return nodes_; }
  const std::vector<Edge>& edgesFrom(std::size_t node) const { return adjacency_[node]; }
  const std::vector<Segment>& segments() const { return segments_; }

 private:
  std::vector<LatLng> nodes_;
  std::vector<std::vector<Edge>> adjacency_;
  std::vector<Segment> segments_;
};

}  // namespace lotus::site

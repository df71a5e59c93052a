/*
 * Moves both ends onto their nearest segments, adds those two foot points to a copy of the
 * network's points as temporary nodes, and searches the joined graph for the shortest chain. The
 * chain of node indices is then turned into positions and a length. The network itself is not
 * changed; a graph lasts for one call.
 */
#include "tools/site/WalkingRoute.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <utility>

namespace lotus::site {

namespace {

// The network plus two extra nodes, the origin's foot (index n) and the destination's (n + 1), each
// joined to the ends of the segment it lies on, and to each other when both lie on the same one.
class SnappedGraph {
 public:
  // With 5 network nodes the origin's foot is node 5 and the destination's node 6. destination_ is
  // computed from origin_, so origin_ must stay declared first.
  SnappedGraph(const PathNetwork& network, const PathNetwork::Snap& from, const PathNetwork::Snap& to)
      : network_(network), origin_(network.nodes().size()), destination_(origin_ + 1) {
    Attach(origin_, from);
    Attach(destination_, to);
    // Without this link, feet 10 m and 30 m along one segment would be 40 m apart by way of its
    // near end, instead of 20 m.
    if (from.segment == to.segment) Link(origin_, destination_, HaversineMetres(from.foot, to.foot));
    // Pushed in index order, so that a node's index also finds its point.
    points_ = network.nodes();
    points_.push_back(from.foot);
    points_.push_back(to.foot);
  }

  std::size_t size() const { return points_.size(); }
  std::size_t origin() const { return origin_; }
  std::size_t destination() const { return destination_; }
  LatLng point(std::size_t node) const { return points_[node]; }

  template <typename Visit>
  void ForEachEdge(std::size_t node, Visit visit) const {
    // The network has no entry for the two extra nodes, so it must not be asked for their edges.
    if (node < origin_)
      for (const auto& e : network_.edgesFrom(node)) visit(e.to, e.metres);
    for (const auto& e : extra_)
      if (e.from == node) visit(e.to, e.metres);
  }

 private:
  struct ExtraEdge {
    std::size_t from, to;
    double metres;
  };

  void Attach(std::size_t node, const PathNetwork::Snap& snap) {
    const auto& segment = network_.segments()[snap.segment];
    Link(node, segment.a, HaversineMetres(snap.foot, network_.nodes()[segment.a]));
    Link(node, segment.b, HaversineMetres(snap.foot, network_.nodes()[segment.b]));
  }
  void Link(std::size_t a, std::size_t b, double metres) {
    extra_.push_back({a, b, metres});
    extra_.push_back({b, a, metres});
  }

  // Held by reference: the network must outlive the graph.
  const PathNetwork& network_;
  std::size_t origin_, destination_;
  std::vector<ExtraEdge> extra_;
  std::vector<LatLng> points_;
};

// Dijkstra from the origin; the predecessor chain of the destination, or nothing when it is not reached.
std::optional<std::vector<std::size_t>> ShortestChain(const SnappedGraph& graph) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<double> best(graph.size(), std::numeric_limits<double>::infinity());
  std::vector<std::size_t> previous(graph.size(), kNone);
  using Entry = std::pair<double, std::size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  best[graph.origin()] = 0;
  open.push({0, graph.origin()});
  while (!open.empty()) {
    const auto [metres, node] = open.top();
    open.pop();
    // A node is queued again when a shorter way to it turns up; its older, longer entry is dropped
    // here.
    if (metres > best[node]) continue;
    // As long as no length is negative, the destination's distance is final once it comes off the
    // queue.
    if (node == graph.destination()) break;
    graph.ForEachEdge(node, [&](std::size_t next, double length) {
      if (metres + length < best[next]) {
        best[next] = metres + length;
        previous[next] = node;
        open.push({best[next], next});
      }
    });
  }
  if (previous[graph.destination()] == kNone) return std::nullopt;
  std::vector<std::size_t> chain;
  // The origin has no predecessor, which ends the walk back.
  for (std::size_t n = graph.destination(); n != kNone; n = previous[n]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

WalkingRoute FindWalkingRoute(const PathNetwork& network, LatLng origin, LatLng destination, double maxSnapMetres) {
  WalkingRoute route;
  const auto from = network.Nearest(origin);
  const auto to = network.Nearest(destination);
  if (!from || !to || from->metres > maxSnapMetres || to->metres > maxSnapMetres) {
    route.status = WalkingRoute::Status::TooFarFromPaths;
    return route;
  }
  const SnappedGraph graph(network, *from, *to);
  const auto chain = ShortestChain(graph);
  // The status is still its default, Unreachable.
  if (!chain) return route;
  route.status = WalkingRoute::Status::Found;
  for (std::size_t node : *chain) {
    const LatLng p = graph.point(node);
    // A foot lying on a segment's end has the same position as that node, and is listed once.
    if (!route.points.empty() && route.points.back() == p) continue;
    if (!route.points.empty()) route.metres += HaversineMetres(route.points.back(), p);
    route.points.push_back(p);
  }
  return route;
}

}  // namespace lotus::site

/*
 * Exercises the way from drawn paths to an encoded walking route, on made-up networks small enough
 * to check by hand. Coordinates are written as metres north and east of a point on the equator, so
 * expected lengths can be read off the numbers. The network tests cover joining and snapping, on
 * which the route tests then build: both ends are snapped to the nearest path before a way between
 * the two feet is sought. The encoder is checked against a known text and by decoding its output
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SiteTestSupport.h"
#include "tools/site/PathNetwork.h"
#include "tools/site/PolylineEncoder.h"
#include "tools/site/WalkingRoute.h"

namespace lotus::site::test {
namespace {

TEST(PolylineEncoderTest, EncodesThePublishedExample) {
  EXPECT_EQ(EncodePolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
}

// The tolerance is half of the format's step of 0.00001 degrees, the most that rounding may move a
// coordinate. The repeated first point gives a zero delta, and the jumps between the extremes give
// large ones of both signs.
TEST(PolylineEncoderTest, RoundTripsSignsZeroDeltasAndRounding) {
  const std::vector<LatLng> points = {
      {0, 0}, {0, 0}, {-0.00001, 0.00001}, {89.99999, -179.99999}, {-89.99999, 179.99999}, {22.298012, 113.998004}};
  const auto decoded = DecodePolyline(EncodePolyline(points));
  ASSERT_EQ(decoded.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(decoded[i].lat, points[i].lat, 0.5e-5) << i;
    EXPECT_NEAR(decoded[i].lng, points[i].lng, 0.5e-5) << i;
  }
  EXPECT_EQ(EncodePolyline({}), "");
}

// Metres to degrees near the equator, where a degree of either axis is nearly the same length.
constexpr double kDegree = 1.0 / 111195.0;

LatLng At(double northMetres, double eastMetres) { return {northMetres * kDegree, eastMetres * kDegree}; }

TEST(PathNetworkTest, JoinsPathsOnlyWhereCoordinatesAreEqual) {
  const PathNetwork network({{At(0, 0), At(0, 100)}, {At(0, 100), At(100, 100)}, {At(0, 0.0001), At(-50, 0)}});
  // Six points make five nodes, since only At(0, 100) occurs twice. The third path starts a tenth
  // of a millimetre from the first and still gets its own node. Node 1 below relies on numbering
  // by first appearance.
  EXPECT_EQ(network.nodes().size(), 5u);
  EXPECT_EQ(network.segments().size(), 3u);
  EXPECT_EQ(network.edgesFrom(1).size(), 2u) << "the shared corner joins two paths";
}

TEST(PathNetworkTest, SnapsToTheFootOfThePerpendicularOrTheNearerEnd) {
  const PathNetwork network({{At(0, 0), At(0, 100)}});
  struct Case {
    LatLng p;
    LatLng foot;
    double metres;
  } cases[] = {
      {At(30, 40), At(0, 40), 30},   // above the middle: straight down
      {At(-5, 70), At(0, 70), 5},    // below
      {At(40, -30), At(0, 0), 50},   // past the west end: the end itself
      {At(0, 130), At(0, 100), 30},  // on the line, past the east end
  };
  for (const Case& c : cases) {
    const auto snap = network.Nearest(c.p);
    ASSERT_TRUE(snap);
    EXPECT_NEAR(HaversineMetres(snap->foot, c.foot), 0, 0.01);
    EXPECT_NEAR(snap->metres, c.metres, 0.05);
  }
  EXPECT_FALSE(PathNetwork({}).Nearest(At(0, 0)));
}

// Two ways from west to east: a direct one with a detour north, and a longer loop south.
PathNetwork TwoWays() {
  // The northern way is 2 * hypot(40, 50), about 128 m, and the southern one 80 + 100 + 80 = 260
  // m.
  return PathNetwork({
      {At(0, 0), At(40, 50), At(0, 100)},
      {At(0, 0), At(-80, 0), At(-80, 100), At(0, 100)},
      {At(500, 500), At(500, 520)},  // an island
  });
}

TEST(WalkingRouteTest, TakesTheShorterWayFromFootToFoot) {
  const auto route = FindWalkingRoute(TwoWays(), At(0, -10), At(0, 110), 2000);
  ASSERT_EQ(route.status, WalkingRoute::Status::Found);
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_NEAR(HaversineMetres(route.points.front(), At(0, 0)), 0, 0.01);
  EXPECT_NEAR(HaversineMetres(route.points[1], At(40, 50)), 0, 0.01);
  EXPECT_NEAR(HaversineMetres(route.points.back(), At(0, 100)), 0, 0.01);
  // The 10 m between each requested end and its foot are not part of the length.
  EXPECT_NEAR(route.metres, 2 * std::hypot(40, 50), 0.1);
  EXPECT_NEAR(route.metres, PathMetres(route.points), 1e-6);
}

TEST(WalkingRouteTest, StaysOnOneSegmentWhenBothEndsAreOnIt) {
  const PathNetwork network({{At(0, 0), At(0, 100)}});
  const auto route = FindWalkingRoute(network, At(3, 20), At(-3, 70), 2000);
  ASSERT_EQ(route.status, WalkingRoute::Status::Found);
  ASSERT_EQ(route.points.size(), 2u);
  // The feet lie at 20 and 70 m along the segment, hence 50; the 3 m to either side do not count.
  EXPECT_NEAR(route.metres, 50, 0.05);
  const auto still = FindWalkingRoute(network, At(3, 20), At(3, 20), 2000);
  ASSERT_EQ(still.status, WalkingRoute::Status::Found);
  EXPECT_EQ(still.points.size(), 1u);
  EXPECT_EQ(still.metres, 0);
}

TEST(WalkingRouteTest, EnteringMidSegmentMayGoEitherWay) {
  // From the middle of the southern loop's bottom edge, east is shorter than back west.
  const auto route = FindWalkingRoute(TwoWays(), At(-85, 90), At(-2, 100), 2000);
  ASSERT_EQ(route.status, WalkingRoute::Status::Found);
  // The start snaps to (-80, 90): 10 m east to the corner, then 78 m north to (-2, 100).
  EXPECT_NEAR(route.metres, 10 + 78, 0.1);
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_NEAR(HaversineMetres(route.points[1], At(-80, 100)), 0, 0.01);
}

TEST(WalkingRouteTest, RefusesIslandsAndFarEnds) {
  // The far end is only 5 m from the island's path, so it snaps well within the limit and fails
  // for want of a connection.
  EXPECT_EQ(FindWalkingRoute(TwoWays(), At(0, 0), At(505, 510), 2000).status, WalkingRoute::Status::Unreachable);
  EXPECT_EQ(FindWalkingRoute(TwoWays(), At(0, 0), At(0, -2200), 2000).status, WalkingRoute::Status::TooFarFromPaths);
  EXPECT_EQ(FindWalkingRoute(TwoWays(), At(-2200, 0), At(0, 0), 2000).status, WalkingRoute::Status::TooFarFromPaths);
  EXPECT_EQ(FindWalkingRoute(PathNetwork({}), At(0, 0), At(0, 0), 2000).status, WalkingRoute::Status::TooFarFromPaths);
}

}  // namespace
}  // namespace lotus::site::test

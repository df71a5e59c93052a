/*
 * Checks the geometry that guides a visitor along a route, first the segment helpers, then the
 * path calculator in a small engine scene. The camera stands for the visitor, and a route is a
 * list of ground points ending at the destination. Each update finds the nearest route point and
 * segment, draws a path from the visitor through the rest of the route, and picks a waypoint on
 * it. A fake guide records the target it is handed and when arrival is announced or stopped.
 */
#include <gtest/gtest.h>

#include "navigation/LinqExtension.h"
#include "navigation/NavigationGuide.h"
#include "navigation/PathCalculator.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "support/FrameStepping.h"

namespace lotus {
namespace {

using test::Near;

TEST(LinqExtensionTest, SmallestIndexAndNearestPointOfASegment) {
  EXPECT_EQ(LinqExtension::MinIndex(std::vector<float>{}), -1);
  EXPECT_EQ(LinqExtension::MinIndex(std::vector<float>{3, 1, 2, 1}), 1) << "the first of equal values";
  const Vector3 a{0, 0, 0}, b{0, 0, 10};
  EXPECT_TRUE(Near(LinqExtension::ProjectPointLine({5, 0, 4}, a, b), {0, 0, 4}, 1e-6f));
  EXPECT_TRUE(Near(LinqExtension::ProjectPointLine({5, 0, -4}, a, b), a, 1e-6f)) << "clamped at the start";
  EXPECT_TRUE(Near(LinqExtension::ProjectPointLine({5, 0, 14}, a, b), b, 1e-6f)) << "clamped at the end";
  EXPECT_TRUE(Near(LinqExtension::ProjectPointLine({5, 0, 4}, a, a), a, 1e-6f)) << "a segment of no length";
  // The nearest point is (0, 0, 5), leaving an offset of (3, 4, 0) and so a distance of 5: height
  // counts too.
  EXPECT_FLOAT_EQ(LinqExtension::DistancePointLine({3, 4, 5}, a, b), 5);
}

// Takes the guide's place as a component in the scene and only records the calls, so the tests can
// tell how often arrival was announced and which target is current.
class FakeGuide : public Behaviour<FakeGuide>, public NavigationGuide {
 public:
  void SetNaviTarget(const Ref<SceneObject>& target) override { this->target = target; }
  void Win() override { ++wins; }
  void StopWin() override { ++stops; }
  Ref<SceneObject> target;
  int wins = 0;
  int stops = 0;
};

class PathCalculatorTest : public ::testing::Test {
 protected:
  // The guide must exist before the frame at the end, because the calculator looks for it when it
  // starts.
  void SetUp() override {
    SceneObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    camera = &cameraObject->transform();
    guide = engine.CreateObject("Monk")->AddComponent<FakeGuide>();
    SceneObject* world = engine.CreateObject("POIWorld");
    path = world->AddComponent<PathCalculator>();
    path->mTargetNode = Ref<SceneObject>(engine.CreateObject("Target", world));
    engine.Frame(test::kFrameSeconds);  // starts: finds the guide
  }
  void StandAt(float x, float y, float z) { camera->SetPosition({x, y, z}); }
  // Calculates at once instead of waiting for a frame, and returns a copy of the drawn path. A
  // route point (x, y) is drawn at (x, 0.1, y), so the route's second coordinate is the scene's z.
  std::vector<Vector3> Update(std::vector<Vector2> route) {
    path->mPathPoints = std::move(route);
    path->CalculatePathInformation();
    return path->drawnPath();
  }

  Engine engine;
  // Must stay below the engine: members are built in declaration order and destroyed in reverse,
  // so the scope begins and ends while the engine is alive.
  EngineScope scope{engine};
  Transform* camera = nullptr;
  FakeGuide* guide = nullptr;
  PathCalculator* path = nullptr;
};

// From (20, 50) the segment's foot point (0, 50) is 20 m away and both route ends about 54 m, so
// the path joins the segment there. Being within 30 m of that point, the waypoint moves on to the
// end; from x = 40 it stays on the foot point.
TEST_F(PathCalculatorTest, BesideASegmentThePathRunsThroughTheFootPoint) {
  struct Case {
    float x;
    Vector3 waypoint;
  } cases[] = {
      {40, {0, 0.1f, 50}},   // the foot point is more than 30 m away
      {-40, {0, 0.1f, 50}},  // the other side turns the other way
      {20, {0, 0.1f, 100}},  // foot point 20 m away, the end more than 10 m
  };
  for (const Case& c : cases) {
    StandAt(c.x, 0, 50);
    const auto drawn = Update({{0, 0}, {0, 100}});
    ASSERT_EQ(drawn.size(), 3u) << c.x;
    EXPECT_TRUE(Near(drawn[0], {c.x, 0.1f, 50}, 1e-4f));
    EXPECT_TRUE(Near(drawn[1], {0, 0.1f, 50}, 1e-4f)) << c.x;
    EXPECT_TRUE(Near(drawn[2], {0, 0.1f, 100}, 1e-4f));
    EXPECT_TRUE(Near(path->waypoint(), c.waypoint, 1e-4f)) << c.x;
    EXPECT_EQ(path->mNearestPathIndex, 0);
    EXPECT_EQ(guide->target.Get(), path->mTargetNode.Get());
  }
  EXPECT_EQ(guide->wins, 0) << "the end is more than 30 m away";
}

TEST_F(PathCalculatorTest, NearestToARoutePointThePathStartsThere) {
  // Behind the start of the route: nearest to point 0 and to segment 0 at the same distance.
  StandAt(0, 0, -50);
  // Four positions: the visitor's own and the three route points. No extra foot point is added
  // when a route point is at least as near as the segment.
  const auto drawn = Update({{0, 0}, {0, 10}, {0, 100}});
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(path->mNearestPointIndex, 0);
  EXPECT_TRUE(Near(drawn[1], {0, 0.1f, 0}, 1e-4f));
  EXPECT_TRUE(Near(path->waypoint(), {0, 0.1f, 0}, 1e-4f)) << "the route's start is 50 m away";
  StandAt(0, 0, -20);
  Update({{0, 0}, {0, 10}, {0, 100}});
  EXPECT_TRUE(Near(path->waypoint(), {0, 0.1f, 10}, 1e-4f)) << "start 20 m away: the next drawn position";
  // Both route points are about 20.6 m away, and the tie goes to the lower index.
  StandAt(5, 0, 30);  // as far from (0, 10) as from (10, 50): the earlier point counts
  Update({{0, 10}, {10, 50}});
  EXPECT_EQ(path->mNearestPointIndex, 0);
}

// One point makes no segment, so the segment index and its distance are both -1, and the drawn
// path is just the visitor and the destination.
TEST_F(PathCalculatorTest, ARouteOfTheDestinationAloneLeadsToIt) {
  StandAt(0, 0, 0);
  const auto drawn = Update({{0, 80}});
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(path->mNearestPathIndex, -1);
  EXPECT_FLOAT_EQ(path->mDistanceToNearestPath, -1);
  EXPECT_TRUE(Near(path->waypoint(), {0, 0.1f, 80}, 1e-4f));
  EXPECT_EQ(guide->wins, 0);
  StandAt(0, 0, 60);
  Update({{0, 80}});
  EXPECT_TRUE(Near(path->waypoint(), {0, 0, 80}, 1e-4f)) << "close by: the destination on the ground";
  EXPECT_EQ(guide->wins, 1) << "within 30 m";
}

TEST_F(PathCalculatorTest, StoppingEmptiesThePathAtTheNextUpdateAndClearsTheTarget) {
  StandAt(40, 0, 50);
  Update({{0, 0}, {0, 100}});
  path->mStartUpdate = true;
  path->StopNavi();
  // The target and the arrival are cleared inside StopNavi itself, before a frame runs; the drawn
  // path is emptied later.
  EXPECT_EQ(guide->target.Get(), nullptr);
  EXPECT_EQ(guide->stops, 1);
  // Nothing calls the calculation directly here, so the emptying has to come from the engine's own
  // frames.
  test::RunSeconds(engine, 0.6);
  EXPECT_TRUE(path->drawnPath().empty());
  EXPECT_TRUE(path->mPathPoints.empty());
}

}  // namespace
}  // namespace lotus

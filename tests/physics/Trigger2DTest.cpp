/*
 * Checks 2D triggers, body motion and point queries by building small scenes in a live engine and
 * stepping it. The contact tests put a ContactLog on both objects and point the logs at one shared
 * trace, so messages to either side land in a single list. The logs must be linked before the
 * steps they are to record. The body and query tests use no log and read positions or query
 * results directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

// The helpers place objects at z = 0 and return the collider, whose gameObject() leads back to the
// object for adding a body or a log. With the default sizes, a box and a circle on one axis
// overlap while their centres are less than 0.5 + 0.5 = 1 apart.
class Trigger2DTest : public PhysicsTest {
 protected:
  BoxCollider2D* Box2D(const std::string& name, const Vector2& at, const Vector2& size = {1, 1}) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition({at.x, at.y, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    return box;
  }
  CircleCollider2D* Circle(const std::string& name, const Vector2& at, float radius = 0.5f) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition({at.x, at.y, 0});
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->radius = radius;
    return circle;
  }
};

// A step moves the runner by 5 * 0.02 = 0.1. It overlaps from x = -0.95 to x = 0.95, which is 20
// steps: one Enter, then 19 Stays, and an Exit on the step after.
TEST_F(Trigger2DTest, ARunnerPassingAPickupGetsOneEnterStaysAndOneExit) {
  BoxCollider2D* pickup = Box2D("Pickup", {0, 0});
  pickup->isTrigger = true;
  // Depth differs: z is ignored.
  pickup->transform().SetPosition({0, 0, 7});
  auto* trace = pickup->gameObject().AddComponent<ContactLog>();
  // The extra 0.05 keeps the stops half a step away from the touching distance of 1, so rounding
  // cannot change the count.
  CircleCollider2D* runner = Circle("Runner", {-3.05f, 0});
  auto* body = runner->gameObject().AddComponent<Rigidbody2D>();
  body->SetKinematic(true);  // kinematic 2D bodies move by their velocity
  body->velocity = {5, 0};
  runner->gameObject().AddComponent<ContactLog>()->trace = trace->trace;
  Steps(60);
  EXPECT_EQ(Count(trace->trace, "Pickup.Enter2D(Runner)"), 1);
  EXPECT_EQ(Count(trace->trace, "Pickup.Stay2D(Runner)"), 19);
  EXPECT_EQ(Count(trace->trace, "Pickup.Exit2D(Runner)"), 1);
  EXPECT_EQ(Count(trace->trace, "Runner.Enter2D(Pickup)"), 1);
  EXPECT_EQ(Count(trace->trace, "Runner.Exit2D(Pickup)"), 1);
  // Two sides with 1 + 19 + 1 messages each. This also pins the runner's Stays, which are not
  // counted by name.
  EXPECT_EQ(trace->trace->size(), 42u);
  EXPECT_NEAR(runner->transform().position().x, -3.05f + 6, 1e-4f);
}

TEST_F(Trigger2DTest, APickupDestroyedWhileTouchedLeavesTheRunnerOneExit) {
  BoxCollider2D* pickup = Box2D("Pickup", {0, 0});
  pickup->isTrigger = true;
  pickup->transform().SetEulerAngles({0, 0, 45});
  // Taken out of the component because the pickup's log goes with its object, while the trace is
  // still read afterwards.
  const Trace trace = pickup->gameObject().AddComponent<ContactLog>()->trace;
  CircleCollider2D* runner = Circle("Runner", {0.85f, 0}, 0.2f);
  // Without gravity the runner stays in place, so the Exit can only come from the pickup's
  // destruction.
  runner->gameObject().AddComponent<Rigidbody2D>()->gravityScale = 0;
  runner->gameObject().AddComponent<ContactLog>()->trace = trace;
  Steps(1);
  // The turned square's corner reaches x = 0.707, past the circle's edge at 0.65; unturned it would not.
  ASSERT_EQ(Count(trace, "Runner.Enter2D(Pickup)"), 1);
  trace->clear();
  engine.Destroy(&pickup->gameObject());
  // More than one step, so that an Exit sent twice would show.
  Steps(3);
  EXPECT_EQ(*trace, (std::vector<std::string>{"Runner.Exit2D(Pickup)"}));
  EXPECT_EQ(PhysicsWorld2D::Current().contactCount(), 0u);
}

TEST_F(Trigger2DTest, ThreeDAndTwoDCollidersNeverMeet) {
  BoxCollider2D* flat = Box2D("Flat", {0, 0});
  flat->isTrigger = true;
  auto* trace = flat->gameObject().AddComponent<ContactLog>();
  SphereCollider* ball = Sphere("Ball", {0, 0, 0});
  // With a trigger, a body and a shared position, this pair would touch if both colliders were of
  // the same kind.
  ball->gameObject().AddComponent<Rigidbody>()->useGravity = false;
  ball->gameObject().AddComponent<ContactLog>()->trace = trace->trace;
  Steps(2);
  EXPECT_TRUE(trace->trace->empty());
}

// Each step adds gravity to the velocity before moving, so the full fall over 50 steps is 9.81 *
// 0.02 * 0.02 * (1 + 2 + ... + 50) = 0.003924 * 1275, about 5.003. Moving first would sum to 1225
// and miss the tolerance.
TEST_F(Trigger2DTest, BodyTypesAndGravityScale) {
  struct {
    const char* name;
    RigidbodyType2D type;
    float gravityScale;
    Vector2 expected;
  } cases[] = {
      {"dynamic falls", RigidbodyType2D::Dynamic, 1, {1 * 50 * 0.02f, -9.81f * 0.02f * 0.02f * 50 * 51 / 2}},
      {"half gravity", RigidbodyType2D::Dynamic, 0.5f, {1 * 50 * 0.02f, -9.81f * 0.5f * 0.02f * 0.02f * 50 * 51 / 2}},
      {"kinematic keeps its velocity", RigidbodyType2D::Kinematic, 1, {1 * 50 * 0.02f, 0}},
      {"static stays", RigidbodyType2D::Static, 1, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.CreateObject(c.name);
    o->transform().SetPosition({0, 0, 3});
    auto* body = o->AddComponent<Rigidbody2D>();
    body->bodyType = c.type;
    body->gravityScale = c.gravityScale;
    // Set on the static body too, which must ignore it.
    body->velocity = {1, 0};
    Steps(50);
    EXPECT_NEAR(o->transform().position().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, c.expected.y, 1e-3f);
    EXPECT_EQ(o->transform().position().z, 3);
    engine.Destroy(o);
  }
}

// The diamond's corners lie 1.414 from its centre, so 1.4 straight up is inside. No step runs
// between placing the shapes and querying them.
TEST_F(Trigger2DTest, OverlapPointFindsTheShapeUnderAPoint) {
  BoxCollider2D* diamond = Box2D("Diamond", {0, 0}, {2, 2});
  diamond->transform().SetEulerAngles({0, 0, 45});
  CircleCollider2D* coin = Circle("Coin", {5, 0}, 1);
  coin->transform().SetLocalScale({1, 2, 1});  // radius 2
  coin->gameObject().SetLayer(3);
  struct {
    Vector2 point;
    int mask;
    const char* expected;
  } cases[] = {
      {{0, 1.4f}, -1, "Diamond"},
      {{0.9f, 0.9f}, -1, nullptr},  // inside the unturned square, outside the diamond
      {{5, 1.9f}, -1, "Coin"},
      {{5, 1.9f}, ~(1 << 3), nullptr},
      {{5, 2.1f}, -1, nullptr},
  };
  for (const auto& c : cases) {
    // Labels a failure with the point as one number, such as 501.9 for {5, 1.9}.
    SCOPED_TRACE(c.point.x * 100 + c.point.y);
    Collider2D* found = Physics2D::OverlapPoint(c.point, c.mask);
    EXPECT_EQ(found == nullptr ? "" : found->gameObject().name(), c.expected == nullptr ? "" : c.expected);
  }
  // Takes effect on the very next query, without a step.
  diamond->gameObject().SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  LogCapture log;
  EXPECT_EQ(Physics2D::OverlapPoint({std::numeric_limits<float>::quiet_NaN(), 0}), nullptr);
  EXPECT_TRUE(log.Contains("the point is not a number"));
}

}  // namespace
}  // namespace lotus::test

/*
 * Checks the life of a 3D trigger contact: which pairs touch, and which side hears Enter, Stay and
 * Exit when colliders move, are disabled or are destroyed, even from inside a handler. A fixture
 * sets up one box and one ball whose logs write to a single trace, so the tests can compare the
 * exact order of messages across both sides. Tests either let the ball coast through the box or
 * place it inside and step. Many clear the trace midway, so that the final comparison covers only
 * what came after.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace lotus::test {
namespace {

// The box is created before the ball and so is the first side of their pair: its messages come
// before the ball's. The expected orders in the tests rest on this, so the creation order in SetUp
// must stay.
class TriggerTest : public PhysicsTest {
 protected:
  // A trigger box at the origin, and a ball of radius 0.5 with a body, placed at x.
  void SetUp() override {
    box = Box("Box", {0, 0, 0});
    box->isTrigger = true;
    boxLog = box->gameObject().AddComponent<ContactLog>();
    ball = Sphere("Ball", {-3.05f, 0, 0});
    // Zero velocity keeps the ball outside the box until a test moves it or gives it a speed.
    ballBody = Coasting(ball->gameObject(), {0, 0, 0});
    ballLog = ball->gameObject().AddComponent<ContactLog>();
    ballLog->trace = boxLog->trace;
    trace_ = boxLog->trace;
  }
  // Puts the ball inside the box and lets one step find the contact.
  void Touch() {
    // The centres are 0.2 apart, well within the touching distance of 1.
    ball->transform().SetPosition({0.2f, 0, 0});
    Steps(1);
    ASSERT_EQ(*trace(), (std::vector<std::string>{"Box.Enter(Ball)", "Ball.Enter(Box)"}));
    trace()->clear();
  }
  // Held here: the logs go with their objects.
  const Trace& trace() const { return trace_; }

  // Set by SetUp; the objects belong to the engine, which the tests also ask to destroy them.
  BoxCollider* box = nullptr;
  SphereCollider* ball = nullptr;
  Rigidbody* ballBody = nullptr;
  ContactLog* boxLog = nullptr;
  ContactLog* ballLog = nullptr;
  Trace trace_;
};

TEST_F(TriggerTest, ABallPassingThroughGetsOneEnterStaysWhileInsideAndOneExit) {
  ballBody->velocity = {5, 0, 0};  // 0.1 per step; it overlaps from x = -0.95 to 0.95: 20 steps
  Steps(60);
  for (const char* side : {"Box", "Ball"}) {
    SCOPED_TRACE(side);
    const std::string other = std::string(side) == "Box" ? "Ball" : "Box";
    EXPECT_EQ(Count(trace(), std::string(side) + ".Enter(" + other + ")"), 1);
    EXPECT_EQ(Count(trace(), std::string(side) + ".Stay(" + other + ")"), 19);
    EXPECT_EQ(Count(trace(), std::string(side) + ".Exit(" + other + ")"), 1);
  }
  // Both sides together: 2 * (1 + 19 + 1). Any message beyond those counted above would raise it.
  ASSERT_EQ(trace()->size(), 42u);
  EXPECT_EQ(trace()->front(), "Box.Enter(Ball)");
  EXPECT_EQ(trace()->back(), "Ball.Exit(Box)");
  EXPECT_EQ(PhysicsWorld::Current().contactCount(), 0u);
}

// A pair touches when at least one side is a trigger and at least one has an enabled body; it does
// not matter whether the same side has both.
TEST_F(TriggerTest, APairNeedsATriggerAndABody) {
  struct {
    const char* name;
    bool boxTrigger, ballTrigger, ballBody, boxBody;
    bool touches;
  } cases[] = {
      {"trigger box, ball with body", true, false, true, false, true},
      {"trigger ball with body, plain box", false, true, true, false, true},
      {"trigger box with body, plain ball", true, false, false, true, true},
      {"no trigger", false, false, true, false, false},
      {"no body", true, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box->isTrigger = c.boxTrigger;
    ball->isTrigger = c.ballTrigger;
    ballBody->SetEnabled(c.ballBody);
    // Kinematic, so that gravity does not pull the box away from the ball.
    if (c.boxBody) box->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    ball->transform().SetPosition({0.2f, 0, 0});
    Steps(1);
    EXPECT_EQ(Count(trace(), "Box.Enter(Ball)"), c.touches ? 1 : 0);
    // Moving the ball out ends the contact, so the next case starts with a fresh Enter and not a
    // Stay.
    ball->transform().SetPosition({-5, 0, 0});
    Steps(1);
    if (auto* extra = box->gameObject().GetComponent<Rigidbody>()) engine.Destroy(extra);
    // A frame of no elapsed time after the removal, so the next case starts with the box bare
    // again.
    engine.Frame(0);
    trace()->clear();
  }
}

TEST_F(TriggerTest, CollidersOfOneBodyDoNotTouchEachOtherButAChildColliderUsesItsParentsBody) {
  ball->gameObject().AddComponent<BoxCollider>()->isTrigger = true;
  // Lifted clear of the box, so a message could only come from the ball's own two overlapping
  // colliders.
  ball->transform().SetPosition({0, 10, 0});
  Steps(2);
  EXPECT_TRUE(trace()->empty());

  SceneObject* child = engine.CreateObject("Child", &ball->gameObject());
  child->AddComponent<SphereCollider>();
  child->AddComponent<ContactLog>()->trace = trace();
  // The local offset cancels the ball's height: 10 - 10 = 0 puts the child on the box. It has no
  // body of its own, so the contact depends on its parent's.
  child->transform().SetLocalPosition({0, -10, 0});
  Steps(1);
  EXPECT_EQ(Count(trace(), "Child.Enter(Box)"), 1);
  EXPECT_EQ(Count(trace(), "Box.Enter(Child)"), 1);
}

// The box's log is destroyed with its object, so only the ball is left to hear the end. The extra
// steps would show a repeated Exit.
TEST_F(TriggerTest, ASideDestroyedWhileTouchingLeavesTheSurvivorOneExit) {
  Touch();
  engine.Destroy(&box->gameObject());
  Steps(3);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Ball.Exit(Box)"}));
}

TEST_F(TriggerTest, DestroyingTheOtherInsideEnterEndsThePairWithoutCallingIt) {
  // Destroys the other side while Enter is still being delivered; the box must get no Exit.
  struct Collector : Behaviour<Collector> {
    void OnTriggerEnter(Collider& other) override { Engine::Current().Destroy(&other.gameObject()); }
  };
  ball->gameObject().AddComponent<Collector>();
  ball->transform().SetPosition({0.2f, 0, 0});
  Steps(3);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Box.Enter(Ball)", "Ball.Enter(Box)", "Ball.Exit(Box)"}));
  EXPECT_EQ(PhysicsWorld::Current().contactCount(), 0u);
}

// The box's object and its log survive here, yet the side that lost its collider still hears
// nothing.
TEST_F(TriggerTest, DestroyingOnlyTheColliderEndsItsContacts) {
  Touch();
  engine.Destroy(box);
  Steps(2);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Ball.Exit(Box)"}));
}

TEST_F(TriggerTest, DisablingOrDeactivatingEndsTheContactAtOnceAndBothSidesHearIt) {
  Touch();
  // No step follows before the check: the Exits are delivered within this call.
  box->SetEnabled(false);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Box.Exit(Ball)", "Ball.Exit(Box)"}));
  box->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Count(trace(), "Ball.Enter(Box)"), 1) << "a fresh contact";
  trace()->clear();
  // The ball's log hears its Exit even though its own object is the one being deactivated.
  ball->gameObject().SetActive(false);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Box.Exit(Ball)", "Ball.Exit(Box)"}));
  Steps(2);
  EXPECT_EQ(trace()->size(), 2u);
}

TEST_F(TriggerTest, HandlersMayAddCollidersAndDisableOthersMidStep) {
  struct Spawner : Behaviour<Spawner> {
    // Kept so the test can reach the new object after the handler has returned.
    Ref<SceneObject> spawned;
    void OnTriggerEnter(Collider& other) override {
      SceneObject* o = Engine::Current().CreateObject("Spawned");
      o->AddComponent<SphereCollider>()->isTrigger = true;
      spawned = Ref<SceneObject>(o);
      other.SetEnabled(false);  // ends the pair while its Enter is still being delivered
    }
  };
  auto* spawner = ball->gameObject().AddComponent<Spawner>();
  ball->transform().SetPosition({0.2f, 0, 0});
  Steps(1);
  // The box heard Enter first (lower handle); the ball's Enter disabled the box, which ended the pair.
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Box.Enter(Ball)", "Ball.Enter(Box)", "Box.Exit(Ball)",
                                                "Ball.Exit(Box)"}));
  // Also proves that the handler ran to its end before the object is used.
  ASSERT_TRUE(spawner->spawned);
  spawner->spawned->AddComponent<ContactLog>()->trace = trace();
  trace()->clear();
  Steps(1);
  EXPECT_EQ(Count(trace(), "Ball.Enter(Spawned)"), 1) << "the new collider takes part from the next step";
}

// Exit goes only to a side that has heard Enter. In the test above the second side did the
// disabling, so both had heard Enter and both got Exit; here the first side does it before the
// ball's turn.
TEST_F(TriggerTest, ASideWhoseHandlerEndsThePairFirstLeavesTheOtherSideUntold) {
  struct Switch : Behaviour<Switch> {
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  box->gameObject().AddComponent<Switch>();  // the box is side a: it hears first
  ball->transform().SetPosition({0.2f, 0, 0});
  // The box stays disabled, so the second step must not start a new contact.
  Steps(2);
  EXPECT_EQ(*trace(), (std::vector<std::string>{"Box.Enter(Ball)", "Box.Exit(Ball)"}))
      << "the ball never heard Enter, so it hears no Exit";
}

}  // namespace
}  // namespace lotus::test

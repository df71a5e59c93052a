/*
 * Runs bodies through whole fixed steps and checks the velocity and transform that come out. Steps
 * hands the engine exactly one fixed interval per frame, so the number of steps gives the
 * simulated time. Forces and kinematic moves wait for the next step and are then used up, which is
 * why several tests look before the step, after it and after one more. The final test feeds in NaN
 * and a zero mass and expects a log message and finite results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

using RigidbodyTest = PhysicsTest;

// Used for the expected values only; Steps passes the engine's own constant. Fifty steps make one
// second, so this is 0.02.
constexpr float kDt = static_cast<float>(Engine::kFixedDeltaTime);

TEST_F(RigidbodyTest, AFallingBodyFollowsSemiImplicitEulerCloseToTheParabola) {
  SceneObject* ball = engine.CreateObject("Ball");
  ball->transform().SetPosition({0, 10, 0});
  ball->AddComponent<Rigidbody>();
  Steps(50);  // t = 1 s
  // Worked out: 9.81 * 0.0004 * 1275 = 5.003 m, against 4.905 for the exact parabola and 4.807 for
  // position first. The gap of 0.098 is far above the tolerance of 1e-3, so the two orders can't
  // be confused.
  const float fallen = 10 - ball->transform().position().y;
  // Velocity first, then position: after n steps the drop is g dt² n(n + 1) / 2. Explicit Euler
  // (position first) would give n(n - 1) / 2 and is caught here.
  EXPECT_NEAR(fallen, 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
  // That lies within g dt t / 2 of the continuous 0.5 g t².
  EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.5f * 9.81f * kDt + 1e-3f);
  // The speed after n steps is the same in either order of updating, so this checks gravity alone
  // and not the order.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity.y, -9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsNamed) {
  struct {
    ForceMode mode;
    float velocityAfterOneStep;
  } cases[] = {
      {ForceMode::Force, 10.0f / 2 * kDt},
      {ForceMode::Acceleration, 10.0f * kDt},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SceneObject* o = engine.CreateObject("Body");
    Rigidbody* body = Coasting(*o, {0, 0, 0});
    // With mass 1, Force would equal Acceleration and Impulse would equal VelocityChange. With
    // mass 2 the four modes give 0.1, 0.2, 5 and 10.
    body->mass = 2;
    body->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(body->velocity.x, 0) << "applied at the next step, not at once";
    Steps(1);
    EXPECT_NEAR(body->velocity.x, c.velocityAfterOneStep, 1e-5f);
    // The new velocity already moves the body in the step that applied the force.
    EXPECT_NEAR(o->transform().position().x, c.velocityAfterOneStep * kDt, 1e-6f);
    Steps(1);
    EXPECT_NEAR(body->velocity.x, c.velocityAfterOneStep, 1e-5f) << "a force lasts one step";
    engine.Destroy(o);
  }
}

TEST_F(RigidbodyTest, KinematicBodiesMoveOnlyByMovePosition) {
  SceneObject* lift = engine.CreateObject("Lift");
  Rigidbody* body = lift->AddComponent<Rigidbody>();
  body->isKinematic = true;
  // Gravity is on by default, so three things pull at this body: gravity, a set velocity and an
  // impulse. The position must still be exactly zero after five steps.
  body->velocity = {1, 0, 0};
  body->AddForce({0, 100, 0}, ForceMode::Impulse);
  Steps(5);
  EXPECT_EQ(lift->transform().position(), Vector3::Zero());
  body->MovePosition({0, 2, 0});
  body->MoveRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(lift->transform().position(), Vector3::Zero()) << "moved at the next step";
  Steps(1);
  EXPECT_EQ(lift->transform().position(), Vector3(0, 2, 0));
  EXPECT_NEAR(lift->transform().eulerAngles().y, 90, 1e-3f);
  Steps(1);
  EXPECT_EQ(lift->transform().position(), Vector3(0, 2, 0)) << "a move happens once";
}

TEST_F(RigidbodyTest, GravityIsTheWorldsAndDragAndSpinAct) {
  Physics::SetGravity({2, 0, 0});
  SceneObject* a = engine.CreateObject("A");
  Rigidbody* pushed = a->AddComponent<Rigidbody>();
  Steps(1);
  EXPECT_NEAR(pushed->velocity.x, 2 * kDt, 1e-6f);
  EXPECT_EQ(pushed->velocity.y, 0);

  SceneObject* b = engine.CreateObject("B");
  // World gravity now points along x, the axis of this velocity, so the drag figure holds only
  // because Coasting switches gravity off.
  Rigidbody* slowed = Coasting(*b, {10, 0, 0});
  // Each step divides the velocity by 1 + 5 * 0.02 = 1.1, which leaves 10 / 1.1^50 = 0.085.
  // Exponential decay would leave 0.067, outside the tolerance.
  slowed->drag = 5;
  slowed->angularVelocity = {0, kPi, 0};  // half a turn per second
  // Any angular drag would slow the spin and leave it short of the half turn expected after 50
  // steps.
  slowed->angularDrag = 0;
  Steps(50);
  EXPECT_NEAR(slowed->velocity.x, 10 * std::pow(1 / (1 + 5 * kDt), 50.0f), 1e-4f);
  EXPECT_NEAR(Distance(b->transform().forward(), Vector3::Back()), 0, 1e-3f);
}

TEST_F(RigidbodyTest, DisabledOrInactiveBodiesStayPut) {
  SceneObject* a = engine.CreateObject("Disabled");
  a->AddComponent<Rigidbody>()->SetEnabled(false);
  SceneObject* holder = engine.CreateObject("Holder");
  SceneObject* b = engine.CreateObject("Inactive", holder);
  b->AddComponent<Rigidbody>();
  holder->SetActive(false);
  Steps(10);
  EXPECT_EQ(a->transform().position(), Vector3::Zero());
  EXPECT_EQ(b->transform().position(), Vector3::Zero());
  // The fall that follows shows that inactivity held the body, not some missing setup.
  holder->SetActive(true);
  Steps(1);
  EXPECT_LT(b->transform().position().y, 0);
}

TEST_F(RigidbodyTest, BadNumbersAreLoggedAndNeverReachTheTransform) {
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SceneObject* o = engine.CreateObject("Body");
  Rigidbody* body = o->AddComponent<Rigidbody>();
  // Without gravity, only the bad values could move the body.
  body->useGravity = false;
  body->AddForce({nan, 0, 0}, ForceMode::Impulse);
  body->MovePosition({0, nan, 0});
  Steps(1);
  EXPECT_EQ(o->transform().position(), Vector3::Zero());
  EXPECT_TRUE(log.Contains("AddForce with a force that is not a number"));
  EXPECT_TRUE(log.Contains("MovePosition to a point that is not a number"));

  body->mass = 0;
  body->AddForce({1, 0, 0}, ForceMode::Impulse);
  Steps(1);
  // The impulse of 1 divided by a mass of 1 gives 1; dividing by the real mass of 0 would give
  // infinity.
  EXPECT_NEAR(body->velocity.x, 1, 1e-6f) << "mass 1 stands in";
  EXPECT_TRUE(log.Contains("mass 0 is not above 0"));

  body->velocity = {nan, 0, 0};
  Steps(3);
  EXPECT_EQ(body->velocity, Vector3::Zero());
  // Finite rather than zero, because the impulse above has already moved the body.
  EXPECT_TRUE(std::isfinite(o->transform().position().x));
  EXPECT_TRUE(log.Contains("velocity is not a number"));
  Physics::SetGravity({0, nan, 0});
  // The bad vector is refused whole, and the gravity in force before the call stays.
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

}  // namespace
}  // namespace lotus::test

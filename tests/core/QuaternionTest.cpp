#include "platform/core/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Random.h"

namespace lotus {
namespace {

constexpr float kTol = 1e-5f;

void ExpectVecNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-5f) {
  EXPECT_GT(std::fabs(Dot(a, b)), 1.0f - tol) << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                               << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

bool AllFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Difference of two angles in degrees, folded into [0, 180].
float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

TEST(QuaternionAxes, EngineConventions) {
  const struct {
    const char* name;
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
  } cases[] = {
      // Positive yaw turns clockwise seen from above: north goes east.
      {"yaw 90", Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
      {"yaw -90", Quaternion::Euler(0, -90, 0), Vector3::Forward(), Vector3::Left()},
      {"yaw 180", Quaternion::Euler(0, 180, 0), Vector3::Forward(), Vector3::Back()},
      // Positive pitch looks down.
      {"pitch 90", Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
      {"pitch 90 up", Quaternion::Euler(90, 0, 0), Vector3::Up(), Vector3::Forward()},
      // Positive roll turns up towards the left.
      {"roll 90", Quaternion::Euler(0, 0, 90), Vector3::Up(), Vector3::Left()},
      {"roll 90 right", Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
      {"axis form", Quaternion::AngleAxis(90, {0, 2, 0}), Vector3::Forward(), Vector3::Right()},
      {"identity", Quaternion(), {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVecNear(c.rotation * c.input, c.expected);
  }
}

TEST(QuaternionEuler, IsYawAfterPitchAfterRoll) {
  // Roll first, then pitch, then yaw: checked against the composition and on a concrete vector.
  for (const Vector3 e : {Vector3{30, 40, 50}, Vector3{-70, 200, 10}, Vector3{10, -30, 170}}) {
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                Quaternion::AngleAxis(e.z, Vector3::Forward());
    ExpectSameRotation(Quaternion::Euler(e), composed);
  }
  // Pitch down 90 then yaw 90: forward goes down regardless of yaw; right goes back (south).
  const Quaternion q = Quaternion::Euler(90, 90, 0);
  ExpectVecNear(q * Vector3::Forward(), Vector3::Down());
  ExpectVecNear(q * Vector3::Up(), Vector3::Right());
  ExpectVecNear(q * Vector3::Right(), Vector3::Back());
}

TEST(QuaternionEuler, AnglesRoundTripOverAGrid) {
  int checked = 0;
  for (float x = -85.0f; x <= 85.0f; x += 17.0f) {
    for (float y = -180.0f; y < 360.0f; y += 45.0f) {
      for (float z = -180.0f; z < 360.0f; z += 60.0f) {
        const Vector3 back = Quaternion::Euler(x, y, z).EulerAngles();
        SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z << " -> " << back.x << ", " << back.y
                                        << ", " << back.z);
        for (float a : {back.x, back.y, back.z}) {
          EXPECT_GE(a, 0.0f);
          EXPECT_LT(a, 360.0f);
        }
        EXPECT_LT(AngleGap(back.x, x), 1e-3f);
        EXPECT_LT(AngleGap(back.y, y), 1e-3f);
        EXPECT_LT(AngleGap(back.z, z), 1e-3f);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 500);
}

TEST(QuaternionEuler, RandomRotationsSurviveTheRoundTrip) {
  // Any orientation, poles included, rebuilds from its angles.
  Random rng(99);
  for (int i = 0; i < 500; ++i) {
    const Quaternion q = Quaternion(rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f),
                                    rng.Range(-1.f, 1.f))
                             .Normalized();
    const Vector3 e = q.EulerAngles();
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
    ExpectSameRotation(Quaternion::Euler(e), q, 2e-6f);
  }
}

TEST(QuaternionEuler, PolesPutAllTurningIntoYaw) {
  for (const float pitch : {90.0f, -90.0f}) {
    for (const float yaw : {0.0f, 30.0f, 200.0f}) {
      const Quaternion q = Quaternion::Euler(pitch, yaw, 0);
      const Vector3 e = q.EulerAngles();
      SCOPED_TRACE(testing::Message() << pitch << " " << yaw << " -> " << e.x << ", " << e.y << ", " << e.z);
      EXPECT_LT(AngleGap(e.x, pitch), 1e-2f);
      EXPECT_EQ(e.z, 0.0f);
      EXPECT_LT(AngleGap(e.y, yaw), 1e-2f);
      ExpectSameRotation(Quaternion::Euler(e), q);
    }
  }
  // Roll at a pole is the same as yaw the other way (pitch +90) and folds into y.
  const Vector3 e = Quaternion::Euler(90, 0, 40).EulerAngles();
  EXPECT_EQ(e.z, 0.0f);
  EXPECT_LT(AngleGap(e.y, -40.0f), 1e-2f);
}

TEST(QuaternionLook, CompassDirections) {
  const struct {
    Vector3 direction;
    float yaw;
  } cases[] = {
      {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f}, {{-1, 0, 0}, -90.0f}, {{3, 0, 3}, 45.0f},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.direction);
    ExpectVecNear(q * Vector3::Forward(), c.direction.Normalized());
    ExpectVecNear(q * Vector3::Up(), Vector3::Up());
    EXPECT_NEAR(AngleGap(YawOf(q), c.yaw), 0.0f, 1e-3f) << c.yaw;
    ExpectSameRotation(q, Quaternion::Euler(0, c.yaw, 0));
  }
}

TEST(QuaternionLook, KeepsUpAsCloseAsPossible) {
  // Looking down at 45 degrees north-east with a tilted up: forward exact, up in the plane of
  // forward and the requested up, on its side.
  const Vector3 forward = Vector3{1, -1.41421356f, 1}.Normalized();
  const Vector3 up{0.2f, 1, 0};
  const Quaternion q = Quaternion::LookRotation(forward, up);
  ExpectVecNear(q * Vector3::Forward(), forward);
  const Vector3 newUp = q * Vector3::Up();
  EXPECT_NEAR(Dot(newUp, forward), 0.0f, kTol);
  EXPECT_NEAR(Dot(newUp, Cross(forward, up)), 0.0f, kTol);
  EXPECT_GT(Dot(newUp, up), 0.0f);
}

TEST(QuaternionLook, DegenerateInputsGiveFiniteResults) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(AllFinite(Quaternion::LookRotation({nan, 0, 1})));
  for (const Vector3 f : {Vector3::Up(), Vector3::Down(), Vector3{0, 5, 0}}) {
    for (const Vector3 up : {Vector3::Up(), Vector3::Zero()}) {
      const Quaternion q = Quaternion::LookRotation(f, up);
      ASSERT_TRUE(AllFinite(q));
      ExpectVecNear(q * Vector3::Forward(), f.Normalized());
    }
  }
}

TEST(QuaternionFromTo, TurnsOneDirectionOntoAnother) {
  const struct {
    Vector3 from, to;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 2}, {0, 0, 5}},
      {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -3, 0}}, {{1, 1, 1}, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    ASSERT_TRUE(AllFinite(q));
    ExpectVecNear(q * c.from.Normalized(), c.to.Normalized());
  }
  // Shortest turn: the rotation axis is perpendicular to both, so it moves nothing else needlessly.
  const Quaternion q = Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right());
  ExpectVecNear(q * Vector3::Up(), Vector3::Up());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionAlgebra, CompositionAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0);
  const Quaternion pitch = Quaternion::Euler(90, 0, 0);
  // Pitch first: forward goes down, and yaw leaves down alone.
  ExpectVecNear((yaw * pitch) * Vector3::Forward(), Vector3::Down());
  // Yaw first: forward goes right, and pitch about right leaves it there.
  ExpectVecNear((pitch * yaw) * Vector3::Forward(), Vector3::Right());
  // Composition agrees with applying one after the other.
  const Vector3 v{0.3f, -2, 1.5f};
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 50, 60);
  ExpectVecNear((a * b) * v, a * (b * v));
}

TEST(QuaternionAlgebra, InverseNormalizedDotAngle) {
  const Quaternion q = Quaternion::Euler(25, -60, 110);
  ExpectSameRotation(q * Inverse(q), Quaternion::Identity());
  ExpectVecNear(Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});

  const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
  EXPECT_NEAR(Dot(scaled.Normalized(), q), 1.0f, 1e-6f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
  EXPECT_EQ(Quaternion(nan, 0, 0, 1).Normalized(), Quaternion::Identity());

  EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);
  const Quaternion flipped(-q.x, -q.y, -q.z, -q.w);
  EXPECT_EQ(Angle(q, flipped), 0.0f);
  EXPECT_EQ(Angle(q, q), 0.0f);
}

TEST(QuaternionAlgebra, EqualityUsesTheDotThreshold) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q == q);
  EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));  // dot ~ 1 - 4e-9
  EXPECT_FALSE(q == Quaternion::Euler(10, 20, 30.5f));  // dot ~ 1 - 1e-5
  EXPECT_TRUE(q != Quaternion::Euler(10, 20, 30.5f));
  EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
}

TEST(QuaternionBlend, LerpAndSlerpTakeTheShortWay) {
  const Quaternion a = Quaternion::Euler(0, 170, 0);
  // Stored with the opposite sign, so a naive blend would swing through 0 degrees.
  const Quaternion e = Quaternion::Euler(0, -170, 0);
  const Quaternion b(-e.x, -e.y, -e.z, -e.w);
  for (const Quaternion m : {Lerp(a, b, 0.5f), Slerp(a, b, 0.5f), Lerp(a, e, 0.5f), Slerp(a, e, 0.5f)}) {
    EXPECT_NEAR(AngleGap(YawOf(m), 180.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(Dot(m, m), 1.0f, 1e-6f);
  }
}

TEST(QuaternionBlend, ClampingAndSpeed) {
  const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 120, 0);
  ExpectSameRotation(Lerp(a, b, -1.0f), a);
  ExpectSameRotation(Lerp(a, b, 2.0f), b);
  ExpectSameRotation(Slerp(a, b, 2.0f), b);
  // Unclamped forms keep going along the arc.
  EXPECT_NEAR(YawOf(SlerpUnclamped(a, b, 1.25f)), 150.0f, 1e-3f);
  EXPECT_GT(YawOf(LerpUnclamped(a, b, 1.25f)), 125.0f);
  // Slerp moves at constant angular speed; normalised lerp does not.
  for (const float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    EXPECT_NEAR(YawOf(Slerp(a, b, t)), 120.0f * t, 1e-3f) << t;
  }
  EXPECT_GT(std::fabs(YawOf(Lerp(a, b, 0.25f)) - 30.0f), 1.0f);
  // Nearly equal inputs do not divide by a vanishing sine.
  const Quaternion c = Quaternion::Euler(0, 1e-4f, 0);
  EXPECT_TRUE(AllFinite(Slerp(a, c, 0.5f)));
  ExpectSameRotation(Slerp(a, a, 0.3f), a);
}

TEST(QuaternionBlend, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(YawOf(RotateTowards(from, to, 30.0f)), 30.0f, 1e-3f);
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30.0f), to), 60.0f, 1e-2f);
  ExpectSameRotation(RotateTowards(from, to, 500.0f), to);
  EXPECT_NEAR(YawOf(RotateTowards(from, to, -10.0f)), -10.0f, 1e-3f);
  // Stepping repeatedly arrives exactly at the target.
  Quaternion q = from;
  for (int i = 0; i < 10; ++i) q = RotateTowards(q, to, 10.0f);
  EXPECT_EQ(Angle(q, to), 0.0f);
}

TEST(YawOf, HeadingsOfDirections) {
  const struct {
    Vector3 d;
    float yaw;
  } cases[] = {
      {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{-1, 0, 0}, -90.0f}, {{0, 0, -1}, 180.0f},
      // Exactly south with a negative zero east component is still +180, never -180.
      {{-0.0f, 0, -1}, 180.0f}, {{1, 5, 1}, 45.0f}, {{-1, 0, -1}, -135.0f}, {{0, 1, 0}, 0.0f},
      {{-0.0f, -1, -0.0f}, 0.0f}, {{0, 0, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(YawOf(c.d), c.yaw, 1e-4f) << c.d.x << ", " << c.d.y << ", " << c.d.z;
    EXPECT_GT(YawOf(c.d), -180.0f);
    EXPECT_LE(YawOf(c.d), 180.0f);
  }
  EXPECT_NEAR(YawOf(Quaternion::Euler(30, 75, 10)), 75.0f, 1e-3f);
}

}  // namespace
}  // namespace lotus

/*
 * Pins down the arithmetic, products, normalization and interpolation of the vector types, mostly
 * on Vector3 with spot checks on Vector2 and Vector4. Inputs are largely small integers and simple
 * fractions whose results a float holds exactly, so most checks use equality. Where a division may
 * round, a tolerance is used instead.
 */
#include "platform/core/Vector.h"

#include <gtest/gtest.h>

namespace lotus {
namespace {

TEST(Vector3, ArithmeticAndProducts) {
  const Vector3 a{1, 2, 3}, b{-4, 5, 0.5f};
  EXPECT_EQ(a + b, (Vector3{-3, 7, 3.5f}));
  EXPECT_EQ(a - b, (Vector3{5, -3, 2.5f}));
  EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  EXPECT_EQ(a / 2.0f, (Vector3{0.5f, 1, 1.5f}));
  EXPECT_EQ(Scale(a, b), (Vector3{-4, 10, 1.5f}));
  EXPECT_EQ(Dot(a, b), 7.5f);
  // Written out by component, this is (-14, -12.5, 13). Swapping the operands would flip every
  // sign.
  EXPECT_EQ(Cross(a, b), (Vector3{2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4}));
  // In these axes x cross y is forward (z) and y cross z is right (x).
  EXPECT_EQ(Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Left(), -Vector3::Right());
  EXPECT_EQ(Vector3::Down(), -Vector3::Up());
  EXPECT_EQ(Vector3::Back(), -Vector3::Forward());
  // Equality must not be so loose that a difference of 0.0001 in one component goes unnoticed.
  EXPECT_NE(a, (Vector3{1, 2, 3.0001f}));
  EXPECT_EQ((Vector3{3, 4, 12}).Magnitude(), 13.0f);
  EXPECT_EQ(SqrMagnitude(Vector3{3, 4, 12}), 169.0f);
  EXPECT_EQ(Distance(Vector3{1, 1, 1}, Vector3{4, 5, 1}), 5.0f);
}

TEST(Vector3, NormalizedHasAZeroThreshold) {
  EXPECT_EQ((Vector3{0, 3, 4}).Normalized(), (Vector3{0, 0.6f, 0.8f}));
  // A length of 1e-5 still counts as zero, while 2e-5 already normalizes to full unit length, so
  // the cut-off lies between them.
  EXPECT_EQ((Vector3{1e-5f, 0, 0}).Normalized(), Vector3::Zero());
  EXPECT_EQ((Vector3{2e-5f, 0, 0}).Normalized(), Vector3::Right());
  EXPECT_EQ((Vector2{0, -1e-6f}).Normalized(), Vector2::Zero());
  EXPECT_EQ((Vector2{0, -2}).Normalized(), Vector2::Down());
  EXPECT_EQ((Vector4{0, 0, 0, 5}).Normalized(), (Vector4{0, 0, 0, 1}));
}

TEST(Vector3, LerpAndMoveTowards) {
  const Vector3 a{0, 0, 0}, b{10, -20, 4};
  EXPECT_EQ(Lerp(a, b, 0.5f), (Vector3{5, -10, 2}));
  EXPECT_EQ(Lerp(a, b, 3.0f), b);
  EXPECT_EQ(Lerp(a, b, -1.0f), a);
  EXPECT_EQ(LerpUnclamped(a, b, 2.0f), (Vector3{20, -40, 8}));
  // The target is 5 away, so a step of 2.5 covers half of the way and ends at (1.5, 0, 2).
  const Vector3 step = MoveTowards(Vector3{0, 0, 0}, Vector3{3, 0, 4}, 2.5f);
  EXPECT_NEAR(step.x, 1.5f, 1e-6f);
  EXPECT_NEAR(step.z, 2.0f, 1e-6f);
  // A step equal to or beyond the remaining distance lands exactly on the target and never
  // overshoots.
  EXPECT_EQ(MoveTowards(Vector3{0, 0, 0}, Vector3{3, 0, 4}, 5.0f), (Vector3{3, 0, 4}));
  EXPECT_EQ(MoveTowards(Vector3{0, 0, 0}, Vector3{3, 0, 4}, 100.0f), (Vector3{3, 0, 4}));
  EXPECT_EQ(MoveTowards(b, b, 1.0f), b);
  // A negative step moves directly away from the target.
  const Vector3 away = MoveTowards(Vector3{0, 0, 0}, Vector3{0, 0, 1}, -2.0f);
  EXPECT_EQ(away, (Vector3{0, 0, -2}));
  EXPECT_EQ(MoveTowards(Vector2{0, 0}, Vector2{0, 10}, 4.0f), (Vector2{0, 4}));
}

TEST(Vector2, GroundPlaneConversions) {
  // These two are not inverses: ToVector3 fills x and y and leaves z at 0, whereas XZ drops y.
  EXPECT_EQ(ToVector3(Vector2{1, 2}), (Vector3{1, 2, 0}));
  EXPECT_EQ(XZ(Vector3{1, 2, 3}), (Vector2{1, 3}));
  EXPECT_EQ(Dot(Vector2{1, 2}, Vector2{3, 4}), 11.0f);
  EXPECT_EQ(Distance(Vector2{0, 0}, Vector2{3, 4}), 5.0f);
  EXPECT_EQ(Lerp(Vector2{0, 0}, Vector2{2, 4}, 0.5f), (Vector2{1, 2}));
  EXPECT_EQ(Scale(Vector4{1, 2, 3, 4}, Vector4{2, 2, 2, 2}), (Vector4{2, 4, 6, 8}));
}

}  // namespace
}  // namespace lotus

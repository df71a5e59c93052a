#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/ShapeOverlap.h"
#include "platform/physics/ShapeOverlap2D.h"

namespace lotus {
namespace {

// ---- an independent oracle for box/box: two convex solids meet exactly when an edge of one
// meets the other solid (every vertex of their common part lies on such an edge).

float At(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Liang–Barsky clipping of the segment against the box's slabs.
bool SegmentMeetsBox(const Vector3& p0, const Vector3& p1, const WorldShape& box) {
  float lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    const float start = Dot(p0 - box.center, box.axes[i]);
    const float delta = Dot(p1 - p0, box.axes[i]);
    const float h = At(box.half, i);
    if (delta == 0) {
      if (std::fabs(start) > h) return false;
      continue;
    }
    float t0 = (-h - start) / delta, t1 = (h - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::fmax(lo, t0);
    hi = std::fmin(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

std::vector<Vector3> Corners(const WorldShape& b) {
  std::vector<Vector3> out;
  for (int m = 0; m < 8; ++m)
    out.push_back(b.center + b.axes[0] * (m & 1 ? b.half.x : -b.half.x) + b.axes[1] * (m & 2 ? b.half.y : -b.half.y) +
                  b.axes[2] * (m & 4 ? b.half.z : -b.half.z));
  return out;
}

bool EdgeMeets(const WorldShape& a, const WorldShape& b) {
  const std::vector<Vector3> c = Corners(a);
  for (int m = 0; m < 8; ++m)
    for (int bit : {1, 2, 4})
      if (!(m & bit) && SegmentMeetsBox(c[m], c[m | bit], b)) return true;
  return false;
}

bool OracleBoxes(const WorldShape& a, const WorldShape& b) { return EdgeMeets(a, b) || EdgeMeets(b, a); }

WorldShape Grown(WorldShape s, float by) {
  s.half += Vector3{by, by, by};
  return s;
}

TEST(ShapeOverlapTest, OrientedBoxesAgreeWithAnEdgeClippingOracle) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> angle(0, 360), size(0.2f, 2.0f), place(-2.0f, 2.0f);
  auto randomBox = [&] {
    return WorldShape::Box({place(rng), place(rng), place(rng)}, Quaternion::Euler(angle(rng), angle(rng), angle(rng)),
                           {size(rng), size(rng), size(rng)});
  };
  int meets = 0, apart = 0, aabbOnly = 0;
  for (int i = 0; i < 4000; ++i) {
    const WorldShape a = randomBox(), b = randomBox();
    // Too close to call in float: the answer flips within a hair of growth.
    const bool inner = OracleBoxes(Grown(a, -1e-3f), Grown(b, -1e-3f));
    const bool outer = OracleBoxes(Grown(a, 1e-3f), Grown(b, 1e-3f));
    if (inner != outer) continue;
    ASSERT_EQ(Overlaps(a, b), inner) << "case " << i;
    (inner ? meets : apart) += 1;
    if (!inner && BoundsOverlap(a.bounds(), b.bounds())) ++aabbOnly;
  }
  // The sample must exercise both answers and the cases that world boxes alone get wrong.
  EXPECT_GT(meets, 500);
  EXPECT_GT(apart, 500);
  EXPECT_GT(aabbOnly, 100);
}

TEST(ShapeOverlapTest, EdgeAgainstEdgeNeedsTheCrossAxes) {
  // A cube tipped onto an edge along x, and above it a cube tipped onto an edge along z: the two
  // edges cross at right angles. No face normal of either is vertical, and every face axis sees
  // overlap; only x × z, the cross of the two edges, separates them.
  const float reach = std::sqrt(2.0f);  // twice a tipped cube's half height
  const WorldShape lower = WorldShape::Box({0, 0, 0}, Quaternion::Euler(45, 0, 0), {1, 1, 1});
  const WorldShape clear = WorldShape::Box({0, reach + 0.05f, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1});
  const WorldShape sunk = WorldShape::Box({0, reach - 0.05f, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1});
  EXPECT_FALSE(Overlaps(lower, clear));
  EXPECT_TRUE(Overlaps(lower, sunk));
  EXPECT_FALSE(OracleBoxes(lower, clear));
  EXPECT_TRUE(OracleBoxes(lower, sunk));
}

TEST(ShapeOverlapTest, SpheresAgainstBoxesAndSpheres) {
  const WorldShape diamond = WorldShape::Box({0, 0, 0}, Quaternion::Euler(0, 0, 45), {2, 2, 2});
  struct {
    const char* name;
    WorldShape a, b;
    bool meets;
  } cases[] = {
      {"sphere at a face", WorldShape::Sphere({0, 0, 1.4f}, 0.5f), diamond, true},
      // Inside the turned box's world bounds, outside the box itself.
      {"sphere by the corner of the bounds", WorldShape::Sphere({1.1f, 1.1f, 0}, 0.3f), diamond, false},
      {"sphere on a turned corner", WorldShape::Sphere({1.6f, 0, 0}, 0.2f), diamond, true},
      {"sphere inside", WorldShape::Sphere({0.1f, 0, 0}, 0.1f), diamond, true},
      {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.1f, 0, 0}, 1), false},
      {"spheres just touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.meets);
    EXPECT_EQ(Overlaps(c.b, c.a), c.meets);
  }
}

// ---- 2D: the same oracle in the plane.

std::vector<Vector2> Corners(const WorldShape2D& b) {
  std::vector<Vector2> out;
  for (int m : {0, 1, 3, 2})
    out.push_back(b.center + b.axes[0] * (m & 1 ? b.half.x : -b.half.x) + b.axes[1] * (m & 2 ? b.half.y : -b.half.y));
  return out;
}

bool SegmentMeetsBox(const Vector2& p0, const Vector2& p1, const WorldShape2D& box) {
  float lo = 0, hi = 1;
  for (int i = 0; i < 2; ++i) {
    const float start = Dot(p0 - box.center, box.axes[i]);
    const float delta = Dot(p1 - p0, box.axes[i]);
    const float h = i == 0 ? box.half.x : box.half.y;
    if (delta == 0) {
      if (std::fabs(start) > h) return false;
      continue;
    }
    float t0 = (-h - start) / delta, t1 = (h - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::fmax(lo, t0);
    hi = std::fmin(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

bool Oracle2D(const WorldShape2D& a, const WorldShape2D& b) {
  for (const auto* pair : {&a, &b}) {
    const WorldShape2D& x = *pair;
    const WorldShape2D& y = pair == &a ? b : a;
    const auto c = Corners(x);
    for (int k = 0; k < 4; ++k)
      if (SegmentMeetsBox(c[k], c[(k + 1) % 4], y)) return true;
  }
  return false;
}

TEST(ShapeOverlap2DTest, TurnedBoxesAgreeWithTheOracle) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(0, 2 * kPi), size(0.2f, 2.0f), place(-1.5f, 1.5f);
  auto randomBox = [&](float grow, std::mt19937 state) {
    std::mt19937 r = state;
    const float t = angle(r);
    return WorldShape2D::Box({place(r), place(r)}, {std::cos(t), std::sin(t)}, {size(r) + grow, size(r) + grow});
  };
  int meets = 0, apart = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::mt19937 sa = rng;
    rng.discard(4);
    const std::mt19937 sb = rng;
    rng.discard(4);
    const bool inner = Oracle2D(randomBox(-2e-3f, sa), randomBox(-2e-3f, sb));
    const bool outer = Oracle2D(randomBox(2e-3f, sa), randomBox(2e-3f, sb));
    if (inner != outer) continue;
    ASSERT_EQ(Overlaps(randomBox(0, sa), randomBox(0, sb)), inner) << "case " << i;
    (inner ? meets : apart) += 1;
  }
  EXPECT_GT(meets, 500);
  EXPECT_GT(apart, 500);
}

TEST(ShapeOverlap2DTest, CirclesAgainstBoxesAndCircles) {
  const WorldShape2D diamond = WorldShape2D::Box({0, 0}, {std::sqrt(0.5f), std::sqrt(0.5f)}, {2, 2});
  struct {
    const char* name;
    WorldShape2D a, b;
    bool meets;
  } cases[] = {
      {"circle past the corner of the bounds", WorldShape2D::Circle({1.1f, 1.1f}, 0.3f), diamond, false},
      {"circle on the turned corner", WorldShape2D::Circle({1.6f, 0}, 0.2f), diamond, true},
      {"circles touching", WorldShape2D::Circle({0, 0}, 1), WorldShape2D::Circle({0, 2}, 1), true},
      {"circles apart", WorldShape2D::Circle({0, 0}, 1), WorldShape2D::Circle({0, 2.01f}, 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.meets);
    EXPECT_EQ(Overlaps(c.b, c.a), c.meets);
  }
}

}  // namespace
}  // namespace lotus

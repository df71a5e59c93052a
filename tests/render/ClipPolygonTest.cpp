// The quick test for what lies wholly outside the view: it must never drop what clipping would keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/render/ClipPolygon.h"

namespace lotus {
namespace {

// Builds a polygon straight from clip-space corners (x, y, z, w); texture coordinates and colour
// are filler, as only positions matter here. There may be at most kCapacity corners.
ClipPolygon Polygon(std::initializer_list<Vector4> corners) {
  ClipPolygon p;
  for (const Vector4& c : corners) p.vertices[static_cast<std::size_t>(p.count++)] = {c, {0, 0}, Color::White()};
  return p;
}

TEST(OutsideViewTest, DropsOnlyWhatLiesBeyondOneAndTheSamePlane) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    ClipPolygon polygon;
    bool outside;
  };
  // With w = 1 the view spans -1 to 1 in x and y and 0 to 1 in z. A polygon is outside only if all
  // its corners are strictly beyond the same plane: x = 1 still counts as in, a NaN corner is
  // beyond nothing, and an empty polygon is not dropped.
  const Case cases[] = {
      {"beyond the right edge", Polygon({{2, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, {3, 1, 0.5f, 1}}), true},
      {"below the bottom edge", Polygon({{0, -2, 0.5f, 1}, {1, -3, 0.5f, 1}, {0, -5, 0.5f, 1}}), true},
      {"behind the near plane", Polygon({{0, 0, -0.1f, 1}, {1, 0, -0.2f, 1}, {0, 1, -0.1f, 1}}), true},
      {"beyond the far plane", Polygon({{0, 0, 1.5f, 1}, {1, 0, 2, 1}, {0, 1, 1.5f, 1}}), true},
      {"across the right edge", Polygon({{0.5f, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, {3, 1, 0.5f, 1}}), false},
      {"corners out on both sides, the middle in view",
       Polygon({{-3, -3, 0.5f, 1}, {-3, 3, 0.5f, 1}, {3, 3, 0.5f, 1}, {3, -3, 0.5f, 1}}), false},
      {"touching the edge", Polygon({{1, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, {3, 1, 0.5f, 1}}), false},
      {"a corner that is not a number", Polygon({{nan, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, {3, 1, 0.5f, 1}}), false},
      {"no corners", Polygon({}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutsideView(c.polygon.vertices.data(), c.polygon.count), c.outside);
    Vector4 positions[ClipPolygon::kCapacity];
    for (int i = 0; i < c.polygon.count; ++i) positions[i] = c.polygon.vertices[static_cast<std::size_t>(i)].position;
    EXPECT_EQ(OutsideView(positions, c.polygon.count), c.outside) << "the same from the bare positions";
  }
}

TEST(OutsideViewTest, WhatItDropsClippingLeavesNothingOf) {
  // The fixed seed gives the same triangles on every run, so a reported index can be found again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-4, 4);
  int dropped = 0;
  for (int i = 0; i < 20000; ++i) {
    // w stays at 0.1 or more, which keeps every corner in front of the eye.
    auto corner = [&] { return Vector4{d(rng), d(rng), d(rng), std::abs(d(rng)) + 0.1f}; };
    const ClipPolygon p = Polygon({corner(), corner(), corner()});
    // Only one direction is checked: a triangle that is kept may still clip to nothing, which
    // costs time but no pixels.
    if (!OutsideView(p.vertices.data(), p.count)) continue;
    ++dropped;
    ASSERT_EQ(ClipConvex(p).count, 0) << "triangle " << i << " was dropped but clipping keeps part of it";
  }
  EXPECT_GT(dropped, 1000) << "the random triangles exercise the test";
}

}  // namespace
}  // namespace lotus

// The rasteriser on its own: coverage against a ray-cast reference where a triangle crosses the near
// plane, the fill rule on shared edges, screen quads, depth, sampling and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/render/Projection.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/TextureSampler.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

using RasterizerTest = RenderFixture;

constexpr Color32 kBlack{0, 0, 0, 255};

constexpr float kGround = -0.1f;

// Whether the ray through a point of the target hits the ground triangle (x, z corners at height
// kGround) between the camera's near and far planes. Rays start on the near plane, so a hit behind
// the ray's start is closer than the near plane.
bool RayHits(const Camera& camera, float sx, float sy, const Vector2 (&tri)[3]) {
  const Ray ray = camera.ScreenPointToRay({sx, sy, 0});
  if (!(ray.direction.y < 0)) return false;
  const float t = (kGround - ray.origin.y) / ray.direction.y;
  if (t < 0) return false;
  const Vector3 p = ray.GetPoint(t);
  if (p.z > camera.farClipPlane) return false;  // the camera looks along +z from the origin
  auto side = [&](const Vector2& a, const Vector2& b) { return (b.x - a.x) * (p.z - a.y) - (b.y - a.y) * (p.x - a.x); };
  const float s0 = side(tri[0], tri[1]), s1 = side(tri[1], tri[2]), s2 = side(tri[2], tri[0]);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

TEST_F(RasterizerTest, ATriangleReachingBehindTheCameraCoversExactlyItsVisiblePart) {
  // A ground triangle just below the eye, from 8 ahead to 6 behind the camera. Its part behind the eye
  // must go (projected, it would flip into the sky) and so must the part between the eye and the near
  // plane, which would otherwise fill the lowest rows.
  camera->backgroundColor = Color::Black();
  target->Resize(80, 60);
  const Vector2 tri[3] = {{-2, 8}, {2, 8}, {0, -6}};
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{tri[0].x, kGround, tri[0].y}, {tri[1].x, kGround, tri[1].y}, {tri[2].x, kGround, tri[2].y}};
  mesh->triangles = {0, 1, 2};
  mesh->RecalculateBounds();
  AddMesh("Ground", mesh, {0, 0, 0}, MaterialOf(Color::White()));
  Render();

  int covered = 0, checked = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool drawn = Pixel(x, y) != kBlack;
      covered += drawn;
      if (y >= 30 || y < 10) {
        EXPECT_FALSE(drawn) << "above the horizon or nearer than the near plane at " << x << ", " << y;
      }
      const float cx = x + 0.5f, cy = y + 0.5f;
      const bool hit = RayHits(*camera, cx, cy, tri);
      // Pixels whose corners disagree sit on an edge, where either answer is right.
      bool edge = false;
      for (float dx : {-0.5f, 0.5f})
        for (float dy : {-0.5f, 0.5f}) edge |= RayHits(*camera, cx + dx, cy + dy, tri) != hit;
      if (edge) continue;
      ++checked;
      EXPECT_EQ(drawn, hit) << "pixel " << x << ", " << y;
    }
  EXPECT_GT(covered, 200);
  EXPECT_GT(checked, 4000);
}

TEST_F(RasterizerTest, NeighbouringTrianglesCoverEachPixelOfTheirSharedEdgesOnce) {
  // Translucent white over black: a pixel covered twice would be brighter than 128, one missed black.
  Rasterizer raster;
  DrawState state;
  state.blend = true;
  state.depthTest = state.depthWrite = false;
  state.tint = Color(1, 1, 1, 0.5f);
  auto vertex = [](float sx, float sy, float size) {
    ClipVertex v;
    v.position = {sx / size * 2 - 1, sy / size * 2 - 1, 0.5f, 1.0f};
    return v;
  };
  // A grid of 4 × 4 cells, 7 pixels each, split on the diagonal, every corner on a pixel centre: all
  // its edges run through pixel centres, where only the fill rule decides.
  RenderTarget grid(32, 32);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      auto at = [&](int a, int b) { return vertex(0.5f + 7.0f * (i + a), 0.5f + 7.0f * (j + b), 32); };
      raster.DrawTriangle(grid, at(0, 0), at(0, 1), at(1, 1), state);
      raster.DrawTriangle(grid, at(0, 0), at(1, 1), at(1, 0), state);
    }
  // A fan of thin triangles around one centre: shared edges at odd angles.
  RenderTarget fan(64, 64);
  const int spokes = 37;
  for (int i = 0; i < spokes; ++i) {
    // The last spoke ends on the first one exactly: (i + 1) wraps to 0, not to a full turn.
    const float a0 = 2 * kPi * i / spokes, a1 = 2 * kPi * ((i + 1) % spokes) / spokes;
    auto rim = [&](float angle) { return vertex(32.4f + 29 * std::cos(angle), 31.3f + 29 * std::sin(angle), 64); };
    raster.DrawTriangle(fan, vertex(32.4f, 31.3f, 64), rim(a0), rim(a1), state);
  }
  for (const RenderTarget* t : {&grid, &fan}) {
    std::set<int> values;
    for (const Color32& c : t->color.pixels) values.insert(c.r);
    EXPECT_EQ(values, (std::set<int>{0, 128}));
  }
  // Left and top edges belong to a triangle, right and bottom ones do not: 28 columns by 28 rows.
  const auto lit = std::count_if(grid.color.pixels.begin(), grid.color.pixels.end(),
                                 [](const Color32& c) { return c.r == 128; });
  EXPECT_EQ(lit, 28 * 28);
  EXPECT_EQ(grid.color.at(0, 28).r, 128) << "pixel centre on the left and top edges";
  EXPECT_EQ(grid.color.at(28, 0).r, 0) << "pixel centre on the right and bottom edges";
  EXPECT_EQ(fan.color.at(32, 31).r, 128) << "the centre is covered";
}

TEST_F(RasterizerTest, ScreenQuadsAreInTargetPixelsFromTheBottomLeftAndShowTheirUvRect) {
  Rasterizer raster;
  RenderTarget t(40, 20);
  const Vector2 lowerLeft[4] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
  raster.DrawScreenQuad(t, lowerLeft, Color::Red(), nullptr, Rect::Unit());
  EXPECT_TRUE(Near(t.color.at(5, 5), kRed));
  for (auto [x, y] : {std::pair{25, 5}, {5, 15}, {30, 15}}) EXPECT_TRUE(Near(t.color.at(x, y), kBlack));

  // An atlas: the uv rect picks the inside of its bottom-right quarter, which is green.
  Picture atlas(8, 8, kBlue);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) atlas.at(x, y) = kGreen;
  const Vector2 all[4] = {{-100, -100}, {-100, 1000}, {1000, 1000}, {1000, -100}};
  raster.DrawScreenQuad(t, all, Color::White(), &atlas, Rect(0.625f, 0.125f, 0.25f, 0.25f));
  for (const Color32& c : t.color.pixels) ASSERT_TRUE(Near(c, kGreen));
}

TEST_F(RasterizerTest, DepthKeepsTheNearerTriangleWhateverTheOrder) {
  auto full = [](float depth) {
    return std::array<ClipVertex, 3>{ClipVertex{{-1, -1, depth, 1}}, ClipVertex{{-1, 3, depth, 1}},
                                     ClipVertex{{3, -1, depth, 1}}};
  };
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near first" : "far first");
    RenderTarget t(8, 8);
    Rasterizer raster;
    DrawState nearState, farState;
    nearState.tint = Color::Green();
    farState.tint = Color::Red();
    const auto nearTri = full(0.2f), farTri = full(0.7f);
    for (int pass = 0; pass < 2; ++pass) {
      const bool drawNear = (pass == 0) == nearFirst;
      const auto& tri = drawNear ? nearTri : farTri;
      raster.DrawTriangle(t, tri[0], tri[1], tri[2], drawNear ? nearState : farState);
    }
    EXPECT_TRUE(Near(t.color.at(4, 4), kGreen));
    EXPECT_FLOAT_EQ(t.depth[4 * 8 + 4], 0.2f);
  }
}

TEST_F(RasterizerTest, WorldQuadsHideBehindTheSceneOnlyWhenTheyTestDepth) {
  AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  const Vector3 behind[4] = {{-3, -3, 8}, {-3, 3, 8}, {3, 3, 8}, {3, -3, 8}};
  for (bool depthTest : {true, false}) {
    Render();
    service().rasterizer().DrawQuad(*camera, *target, behind, Color::Green(), nullptr, Rect::Unit(), depthTest);
    EXPECT_TRUE(Near(Pixel(32, 32), depthTest ? kRed : kGreen));
    EXPECT_TRUE(Near(Pixel(14, 32), kGreen)) << "beside the cube the quad shows either way";
  }
}

TEST_F(RasterizerTest, InputThatIsNotFiniteDrawsNothingAndIsReportedOnce) {
  LogCapture log;
  Rasterizer raster;
  const float nan = std::nanf("");
  const Vector2 screen[4] = {{0, 0}, {0, nan}, {10, 10}, {10, 0}};
  const Vector3 world[4] = {{-1, -1, 5}, {-1, 1, 5}, {1, 1, nan}, {1, -1, 5}};
  for (int i = 0; i < 3; ++i) {
    raster.DrawScreenQuad(*target, screen, Color::Red(), nullptr, Rect::Unit());
    raster.DrawQuad(*camera, *target, world, Color::Red(), nullptr, Rect::Unit(), false);
    raster.DrawTriangle(*target, ClipVertex{{nan, 0, 0.5f, 1}}, ClipVertex{{1, 0, 0.5f, 1}}, ClipVertex{{0, 1, 0.5f, 1}},
                        DrawState{});
  }
  EXPECT_EQ(raster.pixelsWritten(), 0u);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("DrawScreenQuad: a corner is not finite"));
  EXPECT_TRUE(log.Contains("DrawQuad: a corner is not finite"));
}

TEST_F(RasterizerTest, TargetsWhoseBuffersDisagreeAreLeftAlone) {
  LogCapture log;
  Rasterizer raster;
  RenderTarget t(4, 4);
  t.depth.resize(3);
  const Vector2 all[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  raster.DrawScreenQuad(t, all, Color::Red(), nullptr, Rect::Unit());
  EXPECT_EQ(raster.pixelsWritten(), 0u);
  EXPECT_TRUE(log.Contains("colour and depth buffers"));
}

TEST(TextureSampler, FiltersAndWrapsAsAsked) {
  Picture p(2, 1);
  p.at(0, 0) = {0, 0, 0, 255};
  p.at(1, 0) = {255, 255, 255, 255};
  struct Case {
    float u;
    TextureFilter filter;
    TextureWrap wrap;
    float expected;
  } cases[] = {
      {0.5f, TextureFilter::Bilinear, TextureWrap::Clamp, 0.5f},   // between the two texel centres
      {0.25f, TextureFilter::Bilinear, TextureWrap::Clamp, 0.0f},  // on the first centre
      {0.49f, TextureFilter::Nearest, TextureWrap::Clamp, 0.0f},
      {0.51f, TextureFilter::Nearest, TextureWrap::Clamp, 1.0f},
      {5.0f, TextureFilter::Nearest, TextureWrap::Clamp, 1.0f},
      {1.25f, TextureFilter::Nearest, TextureWrap::Repeat, 0.0f},
      {-0.25f, TextureFilter::Nearest, TextureWrap::Repeat, 1.0f},
      {0.0f, TextureFilter::Bilinear, TextureWrap::Repeat, 0.5f},  // the edge blends with the far side
      {std::nanf(""), TextureFilter::Bilinear, TextureWrap::Clamp, 0.0f},
      {1e30f, TextureFilter::Bilinear, TextureWrap::Repeat, 0.5f},  // a whole number: the edge again
      {1e30f, TextureFilter::Bilinear, TextureWrap::Clamp, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SampleTexture(p, c.u, 0.5f, c.filter, c.wrap).r, c.expected, 1.0f / 255) << "u " << c.u;  // one byte step
  EXPECT_EQ(SampleTexture(Picture(), 0.3f, 0.3f, TextureFilter::Bilinear, TextureWrap::Clamp), Color::White());
}

}  // namespace
}  // namespace lotus::test

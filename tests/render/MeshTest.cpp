// Meshes and mesh renderers: the built-in shapes, what a broken mesh reports, and world bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

TEST(Mesh, BuiltInShapesAreWholeAndBounded) {
  auto cube = Mesh::Cube();
  // Six faces with four corners of their own give 24 vertices, and two triangles a face give 6 * 2
  // * 3 = 36 indices.
  EXPECT_EQ(cube->vertices.size(), 24u);
  EXPECT_EQ(cube->triangles.size(), 36u);
  EXPECT_EQ(cube->Problems(), "");
  EXPECT_EQ(cube->bounds.extents, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(cube->bounds.center, Vector3::Zero());
  auto quad = Mesh::Quad(2, 1);
  EXPECT_EQ(quad->Problems(), "");
  // Extents are half sizes: 2 by 1 becomes 1 by 0.5, and the flat quad has no depth in z.
  EXPECT_EQ(quad->bounds.extents, Vector3(1, 0.5f, 0));
}

TEST(Mesh, ProblemsNameWhatDrawingSkips) {
  struct Case {
    const char* fragment;
    void (*spoil)(Mesh&);
  } cases[] = {
      {"not a multiple of 3", [](Mesh& m) { m.triangles.push_back(0); }},
      {"1 triangles index past the 4 vertices", [](Mesh& m) { m.triangles[4] = 7; }},
      {"1 vertices are not finite", [](Mesh& m) { m.vertices[2].y = std::nanf(""); }},
      {"1 triangles have no area", [](Mesh& m) { m.vertices[3] = m.vertices[2]; }},
      {"3 uv for 4 vertices", [](Mesh& m) { m.uv.pop_back(); }},
      {"5 colours for 4 vertices", [](Mesh& m) { m.colors.assign(5, Color::Red()); }},
  };
  for (const Case& c : cases) {
    // A fresh quad for each case, so one kind of damage can't show up in the next case's report.
    auto mesh = Mesh::Quad(1, 1);
    c.spoil(*mesh);
    EXPECT_NE(mesh->Problems().find(c.fragment), std::string::npos) << mesh->Problems();
  }
  Mesh nan;
  // The finite corners (0, 0, 0) and (2, 4, -1) alone set the box, so its centre is their
  // midpoint.
  nan.vertices = {{0, 0, 0}, {std::nanf(""), 0, 0}, {2, 4, -1}};
  nan.RecalculateBounds();
  EXPECT_EQ(nan.bounds.center, Vector3(1, 2, -0.5f)) << "bounds skip what is not finite";
}

using MeshRendering = RenderFixture;

TEST_F(MeshRendering, ABrokenMeshDrawsItsGoodTrianglesAndIsReportedOncePerShape) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {std::nanf(""), 0, 0}};
  // In threes: 0 1 2 is good, 0 2 99 indexes past the four vertices, 0 2 3 uses the NaN vertex,
  // and 1 1 2 repeats a corner and so has no area.
  mesh->triangles = {0, 1, 2, 0, 2, 99, 0, 2, 3, 1, 1, 2};
  AddMesh("Broken", mesh, {0, 0, 5}, MaterialOf(Color::Red()));
  mesh->RecalculateBounds();
  LogCapture log;
  Render();
  // The second frame draws the same unchanged mesh, and must add no line to the log.
  Render();
  EXPECT_TRUE(Near(PixelAt({-0.5f, 0.5f, 5}), kRed)) << "inside the good triangle";
  // This point lies across the diagonal from the good triangle, so the background must show.
  EXPECT_TRUE(Near(PixelAt({0.5f, -0.5f, 5}), kBlue)) << "where only broken triangles were";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("index past"), std::string::npos);
  EXPECT_NE(log.lines()[0].find("not finite"), std::string::npos);
  EXPECT_NE(log.lines()[0].find("no area"), std::string::npos);
  // A thirteenth index changes the shape and leaves an incomplete triangle, which calls for a
  // second report.
  mesh->triangles.push_back(0);
  Render();
  EXPECT_EQ(log.lines().size(), 2u) << "a changed mesh is checked again";
}

TEST_F(MeshRendering, NoFilterOrNoMeshDrawsNothing) {
  // Two separate gaps: this object has a renderer but no filter, while "Empty" is given a null
  // mesh.
  SceneObject* bare = engine.CreateObject("Bare");
  bare->transform().SetPosition({0, 0, 5});
  bare->AddComponent<MeshRenderer>();
  AddMesh("Empty", nullptr, {0, 0, 5}, MaterialOf(Color::Red()));
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
}

TEST_F(MeshRendering, WorldBoundsFollowPositionRotationAndScale) {
  SceneObject* parent = engine.CreateObject("Parent");
  parent->transform().SetLocalScale({2, 2, 2});
  parent->transform().SetPosition({1, 2, 3});
  SceneObject* o = AddMesh("Cube", Mesh::Cube(), {0, 0, 0}, MaterialOf(Color::Red()));
  // The cube's local position stays zero under the parent, which puts its world centre at (1, 2,
  // 3).
  o->SetParent(parent, false);
  o->transform().SetLocalEulerAngles({0, 45, 0});
  const Bounds b = o->GetComponent<MeshRenderer>()->bounds();
  EXPECT_NEAR(b.center.x, 1, 1e-5);
  EXPECT_NEAR(b.center.y, 2, 1e-5);
  EXPECT_NEAR(b.center.z, 3, 1e-5);
  // Scale 2 makes the half size 1; turned 45 degrees about y, x and z each reach cos 45 + sin 45 =
  // sqrt(2), while y stays 1.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(b.extents.y, 1, 1e-5);
  EXPECT_NEAR(b.extents.z, std::sqrt(2.0f), 1e-5);
}

}  // namespace
}  // namespace lotus::test

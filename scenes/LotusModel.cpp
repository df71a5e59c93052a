/*
 * Builds the lantern's meshes vertex by vertex and hangs them as separate parts under one empty
 * root. LotusModel is the entry point: it asks Petals and Leaf for geometry and passes each mesh
 * to Part, which gives it an object, a renderer and a colour. The meshes carry only grey vertex
 * shades, so a part's hue comes from its own material.
 */
#include "scenes/LotusModel.h"

#include <cmath>
#include <numbers>

#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace lotus::scene {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// LotusModel fills this by position, so moving or inserting a field shifts the later values
// without a compile error.
struct PetalRing {
  int petals;
  float length, width;
  float tilt;  // radians from upright at the base
  float curl;  // further radians of lean towards the tip
  float turn;  // radians the ring is turned about the vertical
  float base, tip;  // brightness at the base and at the tip
};

// Petals as grids of quads (u along the petal, v across it), cupped and pointed, shaded from base to tip.
std::shared_ptr<Mesh> Petals(const PetalRing& ring) {
  auto mesh = std::make_shared<Mesh>();
  constexpr int kAlong = 8, kAcross = 4;
  for (int p = 0; p < ring.petals; ++p) {
    const float phi = ring.turn + 2 * kPi * static_cast<float>(p) / static_cast<float>(ring.petals);
    const Vector3 out{std::sin(phi), 0, std::cos(phi)}, side{std::cos(phi), 0, -std::sin(phi)};
    // The petals share one mesh, so indices need an offset: at 9 rows of 5 vertices, the second
    // petal starts at 45.
    const int first = static_cast<int>(mesh->vertices.size());
    for (int i = 0; i <= kAlong; ++i) {
      const float u = static_cast<float>(i) / kAlong;
      const float lean = ring.tilt + ring.curl * u;
      const float reach = ring.length * u;
      const float half = ring.width * 0.5f * std::pow(std::sin(kPi * (0.15f + 0.85f * u)), 0.7f) * (1 - 0.2f * u);
      for (int j = 0; j <= kAcross; ++j) {
        const float v = -1 + 2 * static_cast<float>(j) / kAcross;
        const float cup = 0.35f * half * (1 - v * v);
        // The lean grows with u, which bends the spine outwards. In the outer ring it ends at 0.95
        // + 0.35 = 1.3 radians, about 0.96 from the axis and 0.33 up. The constants start petals
        // off the axis and above the leaf's centre.
        const Vector3 spine = out * (reach * std::sin(lean) + 0.04f) + Vector3{0, reach * std::cos(lean) + 0.08f, 0};
        mesh->vertices.push_back(spine + side * (v * half) - out * cup);
        const float k = ring.base + (ring.tip - ring.base) * u - 0.08f * std::fabs(v);
        mesh->colors.push_back({k, k, k, 1});
      }
    }
    for (int i = 0; i < kAlong; ++i)
      for (int j = 0; j < kAcross; ++j) {
        // a and b are neighbours along the petal, one row of five apart; the first quad becomes
        // (0, 5, 6) and (0, 6, 1).
        const int a = first + i * (kAcross + 1) + j, b = a + kAcross + 1;
        mesh->triangles.insert(mesh->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
      }
  }
  mesh->RecalculateBounds();
  return mesh;
}

// A flat disc with a notch, darker at its rim.
std::shared_ptr<Mesh> Leaf(float radius) {
  auto mesh = std::make_shared<Mesh>();
  constexpr int kSteps = 28;
  mesh->vertices.push_back({0, 0.02f, 0});
  mesh->colors.push_back({1, 1, 1, 1});
  for (int i = 0; i <= kSteps; ++i) {
    // The angle runs from 0.25 to 2π - 0.25, leaving a gap of half a radian centred on +z.
    const float a = 0.25f + (2 * kPi - 0.5f) * static_cast<float>(i) / kSteps;
    mesh->vertices.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    mesh->colors.push_back({0.7f, 0.7f, 0.7f, 1});
  }
  // The last triangle is (0, 28, 29). None joins 29 back to 1, which keeps the notch open.
  for (int i = 1; i <= kSteps; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, i, i + 1});
  mesh->RecalculateBounds();
  return mesh;
}

SceneObject* Part(Engine& e, SceneObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  auto* renderer = o->AddComponent<MeshRenderer>();
  // A material per part lets one ring be tinted without changing the other.
  renderer->material = std::make_shared<Material>();
  renderer->material->color = color;
  return o;
}

}  // namespace

SceneObject* LotusModel(Engine& e, SceneObject* parent) {
  SceneObject* root = e.CreateObject("Lotus", parent);
  Part(e, root, "Leaf", Leaf(0.85f), Color{0.25f, 0.55f, 0.3f, 1});
  Part(e, root, "LoftOuter", Petals({8, 0.95f, 0.55f, 0.95f, 0.35f, 0, 0.6f, 1}), Color::White());
  Part(e, root, "LoftInner", Petals({6, 0.8f, 0.46f, 0.4f, 0.3f, kPi / 6, 0.72f, 1.05f}), Color::White());
  SceneObject* heart = Part(e, root, "Heart", Mesh::Cube(), Color{1, 0.86f, 0.45f, 1});
  heart->transform().SetLocalPosition({0, 0.3f, 0});
  heart->transform().SetLocalScale({0.2f, 0.3f, 0.2f});
  return root;
}

}  // namespace lotus::scene

/*
 * Makes the games' assets in memory: solids, sound effects and white icon pictures. The mesh
 * builders push one colour for each vertex, join the vertices by index and compute the bounds
 * last; Solid then hangs a mesh on an object with a material of its own. The effects are sample
 * arrays from Glide, turned into clips that AddSoundPlayer hands to the scene's player. The
 * IconPainter shapes pass an inside test to Fill and return the painter, so calls can be chained
 * on one picture.
 */
#include "scenes/GameModels.h"

#include <algorithm>
#include <cmath>

#include "bridge/AudioManager.h"
#include "platform/core/Mathf.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

namespace {

// Points from the surface towards the light: left, up and towards negative z. It has unit length,
// so its dot product with a unit normal is the cosine of the angle between them.
const Vector3 kLight = Vector3{-0.5f, 0.8f, -0.6f}.Normalized();

// Expects a unit normal. The diffuse factor runs from 0.45 in shadow to 1 facing the light, so a
// red of 0.8 on a side turned away becomes 0.36. The glint peaks halfway between the light and a
// viewer on the negative z side. As the result is stored in the mesh, turning the object turns its
// shading too.
Color Lit(Color c, const Vector3& normal) {
  const float diffuse = std::max(0.0f, Dot(normal, kLight));
  const float k = 0.45f + 0.55f * diffuse;
  const float glint = std::pow(std::max(0.0f, Dot(normal, (kLight + Vector3{0, 0, -1}).Normalized())), 24.0f) * 0.5f;
  return Color{std::min(1.0f, c.r * k + glint), std::min(1.0f, c.g * k + glint), std::min(1.0f, c.b * k + glint), c.a};
}

// The corners must follow the outline in order, because the quad is split along the diagonal from
// a to c.
void AddQuad(Mesh& m, int a, int b, int c, int d) {
  m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
}

}  // namespace

// Rows run from the top pole to the bottom one. Each row repeats its first vertex at the end to
// close the seam, so 8 rings of 12 segments need 9 × 13 = 117 vertices. Both counts must be at
// least 1, as the angles are divided by them.
std::shared_ptr<Mesh> ShadedSphere(float radius, int rings, int segments, Color color) {
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i <= rings; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m->vertices.push_back(n * radius);
      m->colors.push_back(Lit(color, n));
    }
  }
  // The stride counts the repeated seam vertex. With 12 segments it is 13, and the quad at i = 1,
  // j = 2 joins 15, 16, 29 and 28.
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) AddQuad(*m, i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> ShadedCylinder(float bottomRadius, float topRadius, float height, int segments, Color color) {
  auto m = std::make_shared<Mesh>();
  const float h = height / 2;
  // How far the side normal tilts upwards: 0 for a straight cylinder, 0.5 for a cone of radius 0.5
  // and height 1. The height must not be zero.
  const float slope = (bottomRadius - topRadius) / height;
  for (int j = 0; j <= segments; ++j) {
    const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    const float c = std::cos(theta), s = std::sin(theta);
    const Vector3 n = Vector3{c, slope, s}.Normalized();
    m->vertices.push_back({bottomRadius * c, -h, bottomRadius * s});
    m->vertices.push_back({topRadius * c, h, topRadius * s});
    m->colors.push_back(Lit(color, n));
    m->colors.push_back(Lit(color, n));
  }
  // Vertices were pushed in bottom and top pairs, so column j owns 2j and 2j + 1.
  for (int j = 0; j < segments; ++j) AddQuad(*m, 2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2);
  // Caps: a fan around a centre vertex each.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? -h : h;
    const float r = cap == 0 ? bottomRadius : topRadius;
    // The point of a cone has no area to close.
    if (r <= 0) continue;
    const Vector3 n{0, cap == 0 ? -1.0f : 1.0f, 0};
    // The caps get vertices of their own, since the rim ones already carry the colour of the side.
    // The index is read before the centre is pushed, so the rim starts at centre + 1.
    const int centre = static_cast<int>(m->vertices.size());
    m->vertices.push_back({0, y, 0});
    m->colors.push_back(Lit(color, n));
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      m->vertices.push_back({r * std::cos(theta), y, r * std::sin(theta)});
      m->colors.push_back(Lit(color, n));
    }
    for (int j = 0; j < segments; ++j) m->triangles.insert(m->triangles.end(), {centre, centre + 1 + j, centre + 2 + j});
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> ShadedBox(Vector3 size, Color color) {
  auto m = std::make_shared<Mesh>();
  const Vector3 e = size * 0.5f;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // No corner is shared between faces, which gives 24 vertices and lets each face keep one flat
  // colour.
  for (const Vector3& n : normals) {
    // Two axes across the face.
    const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 v = Cross(n, u);
    const int base = static_cast<int>(m->vertices.size());
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      // A corner of the cube from -1 to 1, then scaled by the half size. For size (2, 4, 6) and
      // the +x face, k = 0 gives (1, -1, -1) and so the vertex (1, -2, -3).
      const Vector3 p = n + u * su[k] + v * sv[k];
      m->vertices.push_back({p.x * e.x, p.y * e.y, p.z * e.z});
      m->colors.push_back(Lit(color, n));
    }
    AddQuad(*m, base, base + 1, base + 2, base + 3);
  }
  m->RecalculateBounds();
  return m;
}

SceneObject* Solid(Engine& e, SceneObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at) {
  SceneObject* o = e.CreateObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->material = std::make_shared<Material>();
  return o;
}

namespace {
constexpr int kRate = 22050;

// A tone gliding from `from` to `to` Hz with a quick attack and an exponential decay.
std::vector<float> Glide(float from, float to, float seconds, float decay, float noise) {
  // The length is cut to whole samples: 0.25 s gives 5512, not 5512.5.
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  float phase = 0;
  std::uint32_t seed = 0x1234567u;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float f = from + (to - from) * t / seconds;
    // The phase is summed step by step so that the wave stays continuous while the frequency
    // changes.
    phase += 2 * kPi * f / kRate;
    // The seed starts the same on every call and wraps as unsigned, so a sound's hiss is
    // repeatable.
    seed = seed * 1664525u + 1013904223u;
    const float hiss = (static_cast<float>(seed >> 8) / 16777216.0f * 2 - 1) * noise;
    // The attack reaches full level after 1/400 s, about 55 samples; starting from silence avoids
    // a click.
    const float envelope = std::min(1.0f, t * 400) * std::exp(-t * decay);
    out[i] = 0.6f * envelope * (std::sin(phase) + hiss);
  }
  return out;
}
}  // namespace

SharedAudioClip PopSound() { return AudioClip::FromSamples("pop", kRate, Glide(900, 300, 0.18f, 25, 0.8f)); }
SharedAudioClip ThudSound() { return AudioClip::FromSamples("thud", kRate, Glide(120, 50, 0.4f, 9, 0.3f)); }

// The notes are joined end to end, 0.7 s in all. The first has decayed to about e^-2, or 0.14 of
// its level, when the second begins.
SharedAudioClip ChimeSound() {
  std::vector<float> a = Glide(880, 880, 0.25f, 8, 0), b = Glide(1320, 1320, 0.45f, 6, 0);
  a.insert(a.end(), b.begin(), b.end());
  return AudioClip::FromSamples("chime", kRate, std::move(a));
}

void AddSoundPlayer(Engine& e, std::vector<SharedAudioClip> clips) {
  e.CreateObject("AudioManager")->AddComponent<AudioManager>()->clips = std::move(clips);
}

void RoundParticles(SceneObject& node) {
  auto* renderer = node.AddComponent<ParticleSystemRenderer>();
  renderer->material = std::make_shared<Material>();
  renderer->material->texture = RoundMask(32);
  renderer->material->transparent = true;
}

// Tests pixel centres and only ever raises alpha to 255, so overlapping shapes merge and their
// order does not matter. Dividing both axes by the width relies on the square picture made by the
// constructor.
template <typename Inside>
void IconPainter::Fill(Inside inside) {
  Picture& p = *picture_;
  const float n = static_cast<float>(p.width);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (inside(Vector2{(static_cast<float>(x) + 0.5f) / n, (static_cast<float>(y) + 0.5f) / n})) p.at(x, y).a = 255;
}

IconPainter& IconPainter::Rect(float x0, float y0, float x1, float y1) {
  Fill([&](Vector2 q) { return q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1; });
  return *this;
}

IconPainter& IconPainter::Ellipse(float cx, float cy, float rx, float ry) {
  Fill([&](Vector2 q) {
    const float dx = (q.x - cx) / rx, dy = (q.y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  });
  return *this;
}

IconPainter& IconPainter::Triangle(Vector2 a, Vector2 b, Vector2 c) {
  auto side = [](Vector2 p, Vector2 q, Vector2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  Fill([&](Vector2 q) {
    const float d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
    // A point is outside only when the signs are mixed. This accepts corners given in either
    // turning direction and counts points on an edge as inside.
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  });
  return *this;
}

}  // namespace lotus::scene

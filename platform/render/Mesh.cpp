/*
 * Builds the two stock shapes, computes a mesh's box and describes its defects as text. Problems
 * only reports and changes nothing: a mesh with defects stays as it is, and whoever draws it has
 * to skip the bad parts. The stock shapes share one corner order and compute their own boxes.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace lotus {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Mesh::RecalculateBounds() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  bool any = false;
  for (const Vector3& v : vertices)
    if (Finite(v)) {
      Encapsulate(lo, hi, v);
      any = true;
    }
  // Without a finite vertex lo and hi are still the inverted infinities they started with, so they
  // must not reach the box.
  bounds = any ? Bounds::FromMinMax(lo, hi) : Bounds{};
}

std::string Mesh::Problems() const {
  std::string out;
  auto add = [&out](const std::string& part) { out += out.empty() ? part : "; " + part; };
  if (triangles.size() % 3 != 0) add(Cat(triangles.size(), " triangle indices are not a multiple of 3"));
  std::size_t outOfRange = 0, flat = 0;
  const std::size_t n = vertices.size();
  // One or two leftover indices are never read: with 7 indices the loop visits t = 0 and t = 3 and
  // ignores the last one.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
        static_cast<std::size_t>(c) >= n) {
      ++outOfRange;
      // Moves on before the vertices are read, since these indices would reach outside the list.
      continue;
    }
    const Vector3 e1 = vertices[static_cast<std::size_t>(b)] - vertices[static_cast<std::size_t>(a)];
    const Vector3 e2 = vertices[static_cast<std::size_t>(c)] - vertices[static_cast<std::size_t>(a)];
    // The negation also counts a triangle whose area comes out as NaN, so one NaN vertex can show
    // up both here and among the vertices that are not finite.
    if (!(Cross(e1, e2).SqrMagnitude() > 0.0f)) ++flat;
  }
  std::size_t nonFinite = 0;
  for (const Vector3& v : vertices)
    if (!Finite(v)) ++nonFinite;
  if (outOfRange) add(Cat(outOfRange, " triangles index past the ", n, " vertices"));
  if (nonFinite) add(Cat(nonFinite, " vertices are not finite"));
  if (flat) add(Cat(flat, " triangles have no area"));
  if (!uv.empty() && uv.size() != n) add(Cat(uv.size(), " uv for ", n, " vertices (uv ignored)"));
  if (!colors.empty() && colors.size() != n) add(Cat(colors.size(), " colours for ", n, " vertices (colours ignored)"));
  return out;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  const float x = width * 0.5f, y = height * 0.5f;
  // Bottom left, top left, top right, bottom right: the order of the uv below and of each face in
  // Cube.
  m->vertices = {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}};
  m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3};
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cube() {
  auto m = std::make_shared<Mesh>();
  // Each face: its outward normal and two in-plane axes (u to the right, v up, seen from outside).
  struct Face {
    Vector3 normal, u, v;
  };
  // In each row the cross product u × v points against the normal, which gives all six faces the
  // same winding; a row that breaks this would wind the other way.
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const Face& f : faces) {
    // Indices count from the face's own first vertex: the third face starts at 8 and adds the
    // triangles 8, 9, 10 and 8, 10, 11.
    const int first = static_cast<int>(m->vertices.size());
    const Vector3 c = f.normal * 0.5f;
    m->vertices.push_back(c - f.u * 0.5f - f.v * 0.5f);
    m->vertices.push_back(c - f.u * 0.5f + f.v * 0.5f);
    m->vertices.push_back(c + f.u * 0.5f + f.v * 0.5f);
    m->vertices.push_back(c + f.u * 0.5f - f.v * 0.5f);
    m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->triangles.insert(m->triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace lotus

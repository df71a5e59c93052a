/*
 * Builds a torus as an indexed triangle list, its normals, and a lighting pass baked into vertex
 * colours. TorusMesh and TorusNormals run the same double loop, segments outside and tube steps
 * inside, so normal k belongs to vertex k. ShadeVertexColors relies on that pairing and leaves the
 * mesh alone when the counts differ.
 */
#include "platform/render/TorusMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lotus {

namespace {
// Multiplied in 64 bits, as two large ints could overflow before the comparison. 1000 by 1000 is
// already refused.
bool UsableCounts(int s, int t) {
  return s >= 3 && t >= 3 && static_cast<long long>(s) * static_cast<long long>(t) < 1'000'000;
}
}  // namespace

std::shared_ptr<Mesh> TorusMesh(float segmentRadius, float tubeRadius, int numSegments, int numTubes) {
  auto mesh = std::make_shared<Mesh>();
  if (!UsableCounts(numSegments, numTubes)) return mesh;
  const int s = numSegments, t = numTubes;
  const float tau = 2 * std::numbers::pi_v<float>;
  mesh->vertices.reserve(static_cast<std::size_t>(s) * static_cast<std::size_t>(t));
  for (int i = 0; i < s; ++i) {
    const float a = tau * static_cast<float>(i) / static_cast<float>(s);
    for (int j = 0; j < t; ++j) {
      const float b = tau * static_cast<float>(j) / static_cast<float>(t);
      const float ring = segmentRadius + tubeRadius * std::cos(b);
      mesh->vertices.push_back({std::cos(a) * ring, tubeRadius * std::sin(b), std::sin(a) * ring});
    }
  }
  mesh->triangles.reserve(mesh->vertices.size() * 6);
  for (int i = 0; i < s; ++i) {
    const int next = ((i + 1) % s) * t;
    for (int j = 0; j < t; ++j) {
      // With s = 4 and t = 3 the last quad (i = 3, j = 2) has p = 11, j1 = 0 and next = 0: corners
      // 11, 9, 0 and 2.
      const int p = i * t + j, j1 = (j + 1) % t;
      mesh->triangles.insert(mesh->triangles.end(), {p, i * t + j1, next + j1, next + j1, next + j, p});
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::vector<Vector3> TorusNormals(int numSegments, int numTubes) {
  std::vector<Vector3> normals;
  if (!UsableCounts(numSegments, numTubes)) return normals;
  const float tau = 2 * std::numbers::pi_v<float>;
  for (int i = 0; i < numSegments; ++i) {
    const float a = tau * static_cast<float>(i) / static_cast<float>(numSegments);
    for (int j = 0; j < numTubes; ++j) {
      const float b = tau * static_cast<float>(j) / static_cast<float>(numTubes);
      normals.push_back({std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)});
    }
  }
  return normals;
}

void ShadeVertexColors(Mesh& mesh, const std::vector<Vector3>& normals, const Vector3& towardsLight, float ambient) {
  if (normals.size() != mesh.vertices.size()) return;
  if (mesh.colors.size() != mesh.vertices.size()) mesh.colors.assign(mesh.vertices.size(), Color::White());
  for (std::size_t i = 0; i < normals.size(); ++i) {
    const float lit = std::clamp(Dot(normals[i], towardsLight), 0.0f, 1.0f);
    // With ambient 0.2, a normal 60° off the light has lit 0.5 and k 0.6. Colours are scaled in
    // place, so a second call darkens again.
    const float k = ambient + (1 - ambient) * lit;
    Color& c = mesh.colors[i];
    c = {c.r * k, c.g * k, c.b * k, c.a};
  }
}

}  // namespace lotus

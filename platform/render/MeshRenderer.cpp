#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/WorldMatrix.h"

namespace lotus {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  return filter != nullptr ? filter->mesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const auto m = mesh();
  const WorldMatrix world = WorldMatrix::Of(transform());
  if (m == nullptr) return Bounds(world.origin, Vector3::Zero());
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  const Vector3 c = m->bounds.center, e = m->bounds.extents;
  for (int i = 0; i < 8; ++i)
    Encapsulate(lo, hi, world.Point({c.x + (i & 1 ? e.x : -e.x), c.y + (i & 2 ? e.y : -e.y), c.z + (i & 4 ? e.z : -e.z)}));
  return Bounds::FromMinMax(lo, hi);
}

void MeshRenderer::Report(const std::shared_ptr<Mesh>& m) const {
  if (checked_.lock() == m && checkedVertices_ == m->vertices.size() && checkedIndices_ == m->triangles.size()) return;
  checked_ = m;
  checkedVertices_ = m->vertices.size();
  checkedIndices_ = m->triangles.size();
  const std::string problems = m->Problems();
  if (!problems.empty())
    Log::Warning(Cat("MeshRenderer on \"", name(), "\": its mesh has problems (those parts are skipped): ", problems));
}

void MeshRenderer::Draw(const RenderPass& pass) const {
  const auto m = mesh();
  if (m == nullptr) return;
  Report(m);
  const std::size_t n = m->vertices.size();
  const bool hasUv = m->uv.size() == n;
  const bool hasColors = m->colors.size() == n;
  const WorldMatrix world = WorldMatrix::Of(transform());
  std::vector<ClipVertex> clip(n);
  for (std::size_t i = 0; i < n; ++i) {
    clip[i].position = pass.projection.ToClip(world.Point(m->vertices[i]));
    if (hasUv) clip[i].uv = m->uv[i];
    if (hasColors) clip[i].color = m->colors[i];
  }
  const Material& material = drawMaterial();
  DrawState state = DrawState::For(material);
  if (transparent()) {
    state.blend = true;
    state.depthWrite = false;
  }
  const auto& t = m->triangles;
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    const int a = t[k], b = t[k + 1], c = t[k + 2];
    if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
        static_cast<std::size_t>(c) >= n)
      continue;
    pass.rasterizer.DrawTriangle(pass.target, clip[static_cast<std::size_t>(a)], clip[static_cast<std::size_t>(b)],
                                 clip[static_cast<std::size_t>(c)], state);
  }
}

}  // namespace lotus

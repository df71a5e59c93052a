/*
 * Draws the mesh of the object's MeshFilter, looked up anew on each call. Draw first offers the
 * whole mesh to the rasterizer; if that declines, it projects the vertices itself and submits the
 * triangles one by one. When the material names a clip height that is set, this second path sends
 * each triangle through DrawBelow, which cuts it in world space and projects only what remains.
 * Bad indices and lists of the wrong length are skipped here, and Report logs them.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/WorldMatrix.h"

namespace lotus {

namespace {

// A vertex before projection: the clip height is a world height, so the cut has to happen on world
// positions.
struct Corner {
  Vector3 position;
  Vector2 uv;
  Color color;
};

Corner Between(const Corner& a, const Corner& b, float t) {
  return {LerpUnclamped(a.position, b.position, t), LerpUnclamped(a.uv, b.uv, t), LerpUnclamped(a.color, b.color, t)};
}

// The part of a world-space triangle below `height` (at most four corners, same winding). A cut
// point depends only on its edge's two ends, so neighbouring triangles meet exactly on the cut.
int CutAbove(const Corner (&in)[3], float height, Corner (&out)[4]) {
  // One corner below gives that corner and two cut points, two below give two and two, hence the
  // limit of four; with none below the result is empty.
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % 3];
    const bool aIn = a.position.y < height, bIn = b.position.y < height;
    if (aIn) out[n++] = a;
    if (aIn != bIn) {
      // Measuring from the lower end whichever way the edge runs gives both triangles on it the
      // same rounding. The ends lie on different sides of the height, so the divisor is not zero.
      // Ends at y = 0 and 4 cut at height 1 give t = 0.25.
      const Corner& lo = a.position.y < b.position.y ? a : b;
      const Corner& hi = a.position.y < b.position.y ? b : a;
      out[n++] = Between(lo, hi, (height - lo.position.y) / (hi.position.y - lo.position.y));
    }
  }
  return n;
}

}  // namespace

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
  // The bits of i pick the signs, so i = 5 is the corner +x, -y, +z. All eight are needed because
  // a rotation can make any of them the outermost.
  for (int i = 0; i < 8; ++i)
    Encapsulate(lo, hi, world.Point({c.x + (i & 1 ? e.x : -e.x), c.y + (i & 2 ? e.y : -e.y), c.z + (i & 4 ? e.z : -e.z)}));
  return Bounds::FromMinMax(lo, hi);
}

void MeshRenderer::Report(const std::shared_ptr<Mesh>& m) const {
  // Keeps a mesh from being checked and logged on every draw; the check runs again when the mesh
  // or either count changes, not when values change in place.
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
  // A list that does not match the vertices is left out as a whole, so indexing it by vertex stays
  // in range.
  const bool hasUv = m->uv.size() == n;
  const bool hasColors = m->colors.size() == n;
  const WorldMatrix world = WorldMatrix::Of(transform());
  const Material& material = drawMaterial();
  DrawState state = DrawState::For(material);
  if (transparent()) {
    state.blend = true;
    state.depthWrite = false;
  }
  // Null when the material names no property or the named one was never set; both mean no
  // clipping. The pointer leads into the material's floats, so that list must not change during
  // the draw.
  const float* clipAbove = material.clipAboveProperty.empty() ? nullptr : material.FindFloat(material.clipAboveProperty);
  if (pass.rasterizer.DrawMesh(pass.target, {m, world, pass.projection, state, clipAbove})) return;
  std::vector<ClipVertex> clip(n);
  // Each vertex is projected once here, however many triangles share it.
  for (std::size_t i = 0; i < n; ++i) {
    clip[i].position = pass.projection.ToClip(world.Point(m->vertices[i]));
    if (hasUv) clip[i].uv = m->uv[i];
    if (hasColors) clip[i].color = m->colors[i];
  }
  const auto& t = m->triangles;
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    const int a = t[k], b = t[k + 1], c = t[k + 2];
    if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
        static_cast<std::size_t>(c) >= n)
      continue;
    // The projected vertices are of no use for a cut, so DrawBelow starts again from the mesh.
    if (clipAbove != nullptr) {
      DrawBelow(pass, state, world, *m, {a, b, c}, *clipAbove);
      continue;
    }
    pass.rasterizer.DrawTriangle(pass.target, clip[static_cast<std::size_t>(a)], clip[static_cast<std::size_t>(b)],
                                 clip[static_cast<std::size_t>(c)], state);
  }
}

void MeshRenderer::DrawBelow(const RenderPass& pass, const DrawState& state, const WorldMatrix& world, const Mesh& m,
                             std::array<int, 3> triangle, float height) const {
  const bool hasUv = m.uv.size() == m.vertices.size();
  const bool hasColors = m.colors.size() == m.vertices.size();
  Corner in[3];
  for (int i = 0; i < 3; ++i) {
    const auto v = static_cast<std::size_t>(triangle[static_cast<std::size_t>(i)]);
    in[i] = {world.Point(m.vertices[v]), hasUv ? m.uv[v] : Vector2{}, hasColors ? m.colors[v] : Color::White()};
  }
  Corner out[4];
  const int count = CutAbove(in, height, out);
  // The whole triangle lies at or above the height.
  if (count < 3) return;
  ClipPolygon polygon;
  polygon.count = count;
  for (int i = 0; i < count; ++i)
    polygon.vertices[static_cast<std::size_t>(i)] = {pass.projection.ToClip(out[i].position), out[i].uv, out[i].color};
  pass.rasterizer.DrawPolygon(pass.target, polygon, state);
}

}  // namespace lotus

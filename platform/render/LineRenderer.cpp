/*
 * Turns stored positions into a ribbon of triangles that faces the camera. WorldPoints filters the
 * positions and brings them into world space; bounds() and Draw both start from its result, so the
 * box and the ribbon are built from the same points. Draw then measures the distance along the
 * line, derives one side offset per point and emits two triangles per segment. Nothing derived is
 * stored, so a change to positions, widths or colours shows at the next call.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/WorldMatrix.h"

namespace lotus {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN and infinite widths count as 0 as well, which keeps them out of the box and the ribbon's
// corners.
float Width(float w) { return std::isfinite(w) && w > 0 ? w : 0.0f; }
}  // namespace

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  positions_ = positions;
  const auto bad = std::count_if(positions_.begin(), positions_.end(), [](const Vector3& p) { return !Finite(p); });
  if (bad > 0)
    Log::Warning(Cat("LineRenderer on \"", name(), "\": ", bad, " of ", positions_.size(),
                     " positions are not finite; the line skips them"));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning(Cat("LineRenderer on \"", name(), "\": SetPosition(", index, ") is outside the ", positionCount(),
                     " positions; ignored"));
    return;
  }
  if (!Finite(position))
    Log::Warning(Cat("LineRenderer on \"", name(), "\": position ", index, " is not finite; the line skips it"));
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::Zero();
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

std::vector<Vector3> LineRenderer::WorldPoints() const {
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  const WorldMatrix world = WorldMatrix::Of(transform());
  for (const Vector3& p : positions_) {
    // The neighbours of a skipped point are joined directly: of three points with a NaN one in the
    // middle, a single segment from the first to the last remains.
    if (!Finite(p)) continue;
    const Vector3 w = useWorldSpace ? p : world.Point(p);
    // A repeated point has no direction to build a ribbon side from.
    if (out.empty() || w != out.back()) out.push_back(w);
  }
  return out;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vector3> points = WorldPoints();
  if (points.empty()) return Bounds(transform().position(), Vector3::Zero());
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const Vector3& p : points) Encapsulate(lo, hi, p);
  // A ribbon corner lies half a width from its point, in a direction that depends on the camera,
  // so the box grows by the larger half-width on every axis.
  const float pad = std::max(Width(startWidth), Width(endWidth)) * 0.5f;
  return Bounds::FromMinMax(lo - Vector3(pad, pad, pad), hi + Vector3(pad, pad, pad));
}

bool LineRenderer::transparent() const {
  return Renderer::transparent() || startColor.a < 1.0f || endColor.a < 1.0f;
}

void LineRenderer::Draw(const RenderPass& pass) const {
  const std::vector<Vector3> points = WorldPoints();
  // Counted after filtering, so a line with many positions can still have too few points left to
  // draw.
  if (points.size() < 2) return;
  std::vector<float> along(points.size(), 0.0f);
  for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Distance(points[i - 1], points[i]);
  const float length = along.back();
  // Written as a negation so that a NaN length is refused too; the division by length below needs
  // a positive, finite number.
  if (!(length > 0.0f) || !std::isfinite(length)) return;

  // Each point's half-width offset: across its tangent and across the line of sight, so the ribbon
  // shows its face to the camera; consecutive quads share these corners and leave no gaps.
  const std::size_t n = points.size();
  std::vector<Vector3> side(n);
  std::vector<float> t(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Points at x = 0, 3 and 4 give t = 0, 0.75 and 1; with widths from 1 to 3 the middle point is
    // 2.5 wide, so its half is 1.25.
    t[i] = along[i] / length;
    // An inner point takes the direction from its previous to its next neighbour, which splits the
    // turn between the two segments; the first and last point use their single segment.
    const Vector3 tangent = (points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1]).Normalized();
    const Vector3 sight = pass.projection.orthographic ? pass.projection.forward : points[i] - pass.projection.position;
    const float half = LerpUnclamped(Width(startWidth), Width(endWidth), t[i]) * 0.5f;
    side[i] = Cross(tangent, sight).Normalized() * half;
  }
  const Material& material = drawMaterial();
  DrawState state = DrawState::For(material);
  // The end colours can make the line transparent while its material is opaque, so the state taken
  // from the material is overridden here.
  if (transparent()) {
    state.blend = true;
    state.depthWrite = false;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Color c0 = LerpUnclamped(startColor, endColor, t[i]);
    const Color c1 = LerpUnclamped(startColor, endColor, t[i + 1]);
    // Two triangles rather than one quad: at a sharp turn the quad can twist into a bow tie.
    const ClipVertex v0{pass.projection.ToClip(points[i] - side[i]), {t[i], 0}, c0};
    const ClipVertex v1{pass.projection.ToClip(points[i] + side[i]), {t[i], 1}, c0};
    const ClipVertex v2{pass.projection.ToClip(points[i + 1] + side[i + 1]), {t[i + 1], 1}, c1};
    const ClipVertex v3{pass.projection.ToClip(points[i + 1] - side[i + 1]), {t[i + 1], 0}, c1};
    pass.rasterizer.DrawTriangle(pass.target, v0, v1, v2, state);
    pass.rasterizer.DrawTriangle(pass.target, v0, v2, v3, state);
  }
}

}  // namespace lotus

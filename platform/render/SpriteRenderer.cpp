/*
 * Turns a picture's pixel size into a world-space quad and hands it to the backend as one blended
 * polygon. size feeds Corners, and both bounds and Draw build on Corners, so the culling box and
 * the drawn shape come from the same four points.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/render/WorldMatrix.h"

namespace lotus {

Vector2 SpriteRenderer::size() const {
  // The negated comparison also catches NaN, which a test for <= 0 would let through.
  if (sprite == nullptr || sprite->empty() || !(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) return {};
  return {static_cast<float>(sprite->width) / pixelsPerUnit, static_cast<float>(sprite->height) / pixelsPerUnit};
}

bool SpriteRenderer::Corners(Vector3 out[4]) const {
  const Vector2 s = size();
  if (!(s.x > 0.0f && s.y > 0.0f)) return false;
  const WorldMatrix world = WorldMatrix::Of(transform());
  const float x = s.x * 0.5f, y = s.y * 0.5f;
  out[0] = world.Point({-x, -y, 0});
  out[1] = world.Point({-x, y, 0});
  out[2] = world.Point({x, y, 0});
  out[3] = world.Point({x, -y, 0});
  return true;
}

Bounds SpriteRenderer::bounds() const {
  Vector3 corners[4];
  // With no quad the box shrinks to a point at the object's position instead of staying inverted
  // at infinity.
  if (!Corners(corners)) return Bounds(transform().position(), Vector3::Zero());
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const Vector3& c : corners) Encapsulate(lo, hi, c);
  return Bounds::FromMinMax(lo, hi);
}

void SpriteRenderer::Draw(const RenderPass& pass) const {
  if (sprite == nullptr || sprite->empty()) return;
  Vector3 corners[4];
  if (!Corners(corners)) {
    if (!reportedScale_)
      Log::Warning(Cat("SpriteRenderer on \"", name(), "\": pixelsPerUnit ", pixelsPerUnit,
                       " is not a positive number; the sprite is not drawn"));
    reportedScale_ = true;
    return;
  }
  const Material& material = drawMaterial();
  DrawState state = DrawState::For(material);
  state.texture = sprite.get();
  state.tint = {material.color.r * color.r, material.color.g * color.g, material.color.b * color.b,
                material.color.a * color.a};
  // Set after DrawState::For, so a sprite blends and leaves depth unwritten whatever its material
  // says.
  state.blend = true;
  state.depthWrite = false;
  // Flipping swaps the ends: flipX makes u run from 1 to 0 across the same corners.
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
  ClipPolygon quad;
  quad.count = 4;
  // Same order as Corners: (-x, -y), (-x, y), (x, y), (x, -y).
  const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  for (int i = 0; i < 4; ++i) quad.vertices[static_cast<std::size_t>(i)] = {pass.projection.ToClip(corners[i]), uv[i]};
  pass.rasterizer.DrawPolygon(pass.target, quad, state);
}

}  // namespace lotus

/*
 * Turns each live particle into a camera-facing square and hands it to the pass's rasterizer. Both
 * methods read the particle list of the ParticleSystem on the same object at the moment of the
 * call and keep nothing between frames; without a system nothing is drawn.
 */
#include "platform/particles/ParticleRenderer.h"

#include <algorithm>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/particles/ParticleSystem.h"

namespace lotus {

namespace {
float Fade(const Particle& p) {
  if (!(p.lifetime > 0)) return 0;
  // With lifetime 2 and age 1.5, left is 0.25 and the result 0.5; up to age 1 the clamp holds it
  // at 1.
  const float left = 1.0f - p.age / p.lifetime;
  return std::clamp(left * 2.0f, 0.0f, 1.0f);
}
}  // namespace

Bounds ParticleRenderer::bounds() const {
  const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>();
  // Without particles the loop below would leave lo at +infinity and hi at -infinity, an inverted
  // box.
  if (system == nullptr || system->particles().empty()) return Bounds(transform().position(), Vector3::Zero());
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const Particle& p : system->particles()) {
    // A square's corner lies about 0.71 of its size from the centre, so a full size on each axis
    // covers it whichever way the camera looks.
    const Vector3 half{p.size, p.size, p.size};
    Encapsulate(lo, hi, p.position - half);
    Encapsulate(lo, hi, p.position + half);
  }
  return Bounds::FromMinMax(lo, hi);
}

void ParticleRenderer::Draw(const RenderPass& pass) const {
  const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr) return;
  const Material& material = drawMaterial();
  DrawState state = DrawState::For(material);
  state.blend = true;
  state.depthWrite = false;
  const Vector3 right = pass.projection.right, up = pass.projection.up;
  for (const Particle& p : system->particles()) {
    const float a = Fade(p);
    if (!(a > 0) || !(p.size > 0)) continue;
    const float h = p.size * 0.5f;
    const Vector3 corners[4] = {p.position - right * h - up * h, p.position - right * h + up * h,
                                p.position + right * h + up * h, p.position + right * h - up * h};
    Color c = p.color;
    c.a *= a;
    ClipPolygon quad;
    quad.count = 4;
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
      quad.vertices[static_cast<std::size_t>(i)] = {pass.projection.ToClip(corners[i]), uv[i], c};
    pass.rasterizer.DrawPolygon(pass.target, quad, state);
  }
}

}  // namespace lotus

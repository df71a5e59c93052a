/*
 * Builds one camera-facing quad per visible particle and sends it to the pass's rasterizer with a
 * draw state shared by the loop. Only the tint in that state changes from particle to particle;
 * the texture is the material's own or the picture that Disc builds on first use. Both methods
 * read the live list of the object's ParticleSystem directly, so they follow its latest Update.
 */
#include "platform/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace lotus {

namespace {

// One soft disc shared by every particle of every system: white, its alpha falling off at the rim.
const Picture& Disc() {
  // Static because the draw state keeps a pointer to it; it is built once, on the first call.
  static const Picture disc = [] {
    constexpr int kSize = 32;
    Picture p(kSize, kSize, Color32{255, 255, 255, 0});
    const float c = (kSize - 1) / 2.0f;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // d is 0 at the centre and 1 at 16 pixels from it. Alpha stays full up to d = 0.5 and then
        // falls linearly: at 12 pixels d is 0.75 and alpha 127.
        const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (kSize / 2.0f);
        p.at(x, y).a = static_cast<std::uint8_t>(std::clamp(2.0f * (1.0f - d), 0.0f, 1.0f) * 255.0f);
      }
    return p;
  }();
  return disc;
}

// Full strength for the first half of a particle's life, then fading to nothing at its end.
float Fade(const Particle& p) {
  if (!(p.lifetime > 0)) return 0;
  return std::clamp((1.0f - p.age / p.lifetime) * 2.0f, 0.0f, 1.0f);
}

}  // namespace

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr || system->particles().empty()) return Bounds(transform().position(), Vector3::Zero());
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const Particle& p : system->particles()) {
    const Vector3 half{p.size * 0.5f, p.size * 0.5f, p.size * 0.5f};
    Encapsulate(lo, hi, p.position - half);
    Encapsulate(lo, hi, p.position + half);
  }
  return Bounds::FromMinMax(lo, hi);
}

void ParticleSystemRenderer::Draw(const RenderPass& pass) const {
  const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr) return;
  const Material& material = drawMaterial();
  const Vector3 right = pass.camera.transform().right();
  const Vector3 up = pass.camera.transform().up();
  DrawState state = DrawState::For(material);
  if (state.texture == nullptr) state.texture = &Disc();
  state.blend = true;
  state.depthWrite = false;
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const Particle& p : system->particles()) {
    const float fade = Fade(p);
    // Written as negations so that a NaN size or fade is skipped too.
    if (!(p.size > 0.0f) || !(fade > 0.0f)) continue;
    const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
    // Material alpha 0.8, particle alpha 0.5 and fade 0.5 give 0.2. The product starts from the
    // material each time, so no particle's colour carries over into the next.
    state.tint = {material.color.r * p.color.r, material.color.g * p.color.g, material.color.b * p.color.b,
                  material.color.a * p.color.a * fade};
    ClipPolygon quad;
    quad.count = 4;
    for (int i = 0; i < 4; ++i) quad.vertices[static_cast<std::size_t>(i)] = {pass.projection.ToClip(corners[i]), uv[i]};
    pass.rasterizer.DrawPolygon(pass.target, quad, state);
  }
}

}  // namespace lotus

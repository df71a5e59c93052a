#pragma once
// Draws the live particles of the ParticleSystem on its object: each a square of the particle's size
// facing the camera, in the particle's colour, fading out over the last half of its life. Particles
// blend over what is behind them and hide nothing. The material's texture, if any, shapes each square
// (a round mask makes round particles).
#include "platform/render/Renderer.h"

namespace lotus {

class ParticleRenderer : public Behaviour<ParticleRenderer, Renderer> {
 public:
  bool transparent() const override { return true; }
  Bounds bounds() const override;
  void Draw(const RenderPass& pass) const override;
};

}  // namespace lotus

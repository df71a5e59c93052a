#pragma once
// Draws the live particles of its object's ParticleSystem as small discs that face the camera, each of
// its particle's size and colour (times the material's), fading out over the last half of its life.
// The material's texture, when it has one, replaces the disc. Particles always blend and hide nothing.
#include "platform/render/Renderer.h"

namespace lotus {

class ParticleSystemRenderer : public Behaviour<ParticleSystemRenderer, Renderer> {
 public:
  Bounds bounds() const override;
  bool transparent() const override { return true; }
  void Draw(const RenderPass& pass) const override;
};

}  // namespace lotus

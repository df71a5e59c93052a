#pragma once
// A picture on a quad in the object's local x/y plane, centred on the object, pixelsPerUnit picture
// pixels to a local unit. Sprites always blend (their pictures usually have transparent parts).
#include <memory>

#include "platform/render/Renderer.h"

namespace lotus {

class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
 public:
  std::shared_ptr<const Picture> sprite;
  float pixelsPerUnit = 100;    // not positive or not finite: nothing is drawn (logged once)
  Color color = Color::White();  // times the material's colour
  bool flipX = false;            // mirrors the picture left to right
  bool flipY = false;

  // Local size of the quad; zero without a usable sprite.
  Vector2 size() const;
  Bounds bounds() const override;
  bool transparent() const override { return true; }
  void Draw(const RenderPass& pass) const override;

 private:
  bool Corners(Vector3 out[4]) const;
  mutable bool reportedScale_ = false;
};

}  // namespace lotus

#pragma once
// What makes an object appear in camera pictures. Concrete renderers derive from
// Behaviour<Concrete, Renderer> and say where they are (bounds) and how they draw (Draw).
//
// Visibility is bookkeeping, not pixels: in every Render phase the RenderService tests each active,
// enabled renderer's world box against the view volume of each active, enabled camera that would draw
// its layer; isVisible() reports whether any of them saw it (false until the first Render phase, and
// from the moment the renderer is disabled).
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderBackend.h"

namespace lotus {

class Camera;

// One camera's draw into one target, handed to each renderer it draws.
struct RenderPass {
  const Camera& camera;
  const Projection& projection;
  RenderTarget& target;
  RenderBackend& rasterizer;  // the backend that draws this picture
};

class Renderer : public Component {
 public:
  Renderer() = default;
  // A copy (a template clone) shares the material and has not been seen yet.
  Renderer(const Renderer& other)
      : Component(other), material(other.material), sortingOrder(other.sortingOrder) {}

  std::shared_ptr<Material> material;  // null draws as an opaque white material
  // Transparent renderers draw in ascending sorting order, then back to front; opaque ones ignore it.
  int sortingOrder = 0;

  // The world-space box around what Draw would touch.
  virtual Bounds bounds() const = 0;
  // Blended, drawn after every opaque renderer, and leaves depth as it was.
  virtual bool transparent() const { return material != nullptr && material->transparent; }
  virtual void Draw(const RenderPass& pass) const = 0;

  bool isVisible() const { return visible_ && isActiveAndEnabled(); }
  // Tested now: active and enabled, the camera draws the object's layer, and the box meets its view.
  bool IsVisibleFrom(const Camera& camera) const;

  // The material to draw with: this renderer's, or the shared default.
  const Material& drawMaterial() const;

  void OnDisable() override { visible_ = false; }

 private:
  friend class RenderService;
  bool visible_ = false;
};

// Whether a camera's culling mask takes in an object's layer (layers outside 0..31 never match).
bool CullingMaskIncludes(int cullingMask, int layer);

}  // namespace lotus

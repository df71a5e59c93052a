/*
 * Decides whether a renderer counts for a camera, testing state and layer before the costlier
 * projection and box, and which material it draws with.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"

namespace lotus {

bool CullingMaskIncludes(int cullingMask, int layer) {
  if (layer < 0 || layer > 31) return false;
  // Shifted as unsigned so that layer 31, the sign bit, works too: mask 5 takes in layers 0 and 2.
  return (static_cast<unsigned>(cullingMask) >> static_cast<unsigned>(layer) & 1u) != 0;
}

bool Renderer::IsVisibleFrom(const Camera& camera) const {
  if (!isActiveAndEnabled() || !CullingMaskIncludes(camera.cullingMask, gameObject().layer())) return false;
  const auto projection = Projection::Of(camera, camera.pixelWidth(), camera.pixelHeight());
  return projection && Frustum(*projection).Intersects(bounds());
}

const Material& Renderer::drawMaterial() const {
  static const Material kDefault;
  return material ? *material : kDefault;
}

}  // namespace lotus

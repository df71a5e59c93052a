#include "platform/render/SoftwareBackend.h"

#include "platform/render/CameraClear.h"

namespace lotus {

void SoftwareBackend::Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) {
  ClearForCamera(camera, projection, target);
}

}  // namespace lotus

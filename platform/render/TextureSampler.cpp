/*
 * Samples a picture at one coordinate as a Color; an unusable picture gives white, which leaves a
 * tint unchanged.
 */
#include "platform/render/TextureSampler.h"

namespace lotus {

Color SampleTexture(const Picture& picture, float u, float v, TextureFilter filter, TextureWrap wrap) {
  if (!detail::Sampleable(picture)) return Color::White();
  return ToColor(detail::SampleTexel({picture.pixels.data(), picture.width, picture.height}, u, v, filter, wrap));
}

}  // namespace lotus

#pragma once
// How a renderer's surface looks: a colour, an optional texture and whether it blends. Materials are
// shared between renderers through std::shared_ptr, so changing one changes every user.
#include <memory>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"

namespace lotus {

enum class TextureFilter { Nearest, Bilinear };
// Clamp repeats the edge texels beyond 0..1; Repeat tiles the picture.
enum class TextureWrap { Clamp, Repeat };

struct Material {
  Color color = Color::White();
  std::shared_ptr<const Picture> texture;
  // Transparent surfaces blend by alpha, test depth without writing it and draw back to front after
  // every opaque one. Opaque surfaces ignore alpha.
  bool transparent = false;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Clamp;
};

}  // namespace lotus

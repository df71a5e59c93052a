#pragma once
// An off-screen picture that a camera can render into: colour and depth of the same size.
#include <vector>

#include "platform/media/Picture.h"

namespace lotus {

struct RenderTarget {
  RenderTarget() = default;
  RenderTarget(int w, int h)
      : color(w, h, Color32{0, 0, 0, 255}), depth(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 1.0f) {}
  int width() const { return color.width; }
  int height() const { return color.height; }

  Picture color;
  std::vector<float> depth;  // 0 at the near plane, 1 at the far plane
};

}  // namespace lotus

#pragma once
// A picture in memory: 8-bit RGBA pixels, row after row from the BOTTOM row up (pixel (0, 0) is the
// bottom-left corner), as the engine's textures are. Decoders flip the top-down rows of files into this
// order and encoders flip them back.
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"

namespace lotus {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width * height entries

  Picture() = default;
  Picture(int w, int h, Color32 fill = Color32{0, 0, 0, 255})
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool empty() const { return width <= 0 || height <= 0; }
  Color32& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }
  const Color32& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

}  // namespace lotus

#pragma once
// An off-screen picture that a camera can render into: colour and depth of the same size.
#include <algorithm>
#include <vector>

#include "platform/media/Picture.h"

namespace lotus {

struct RenderTarget {
  RenderTarget() = default;
  // A negative size counts as 0, so a bad size gives an empty target rather than a huge allocation.
  RenderTarget(int w, int h)
      : color(std::max(w, 0), std::max(h, 0), Color32{0, 0, 0, 255}),
        depth(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), 1.0f) {}
  int width() const { return color.width; }
  int height() const { return color.height; }

  // New size, contents black and depth at the far plane.
  void Resize(int w, int h) { *this = RenderTarget(w, h); }
  // Whether both buffers hold width × height entries (someone may have replaced `color`).
  bool consistent() const {
    const std::size_t n = static_cast<std::size_t>(std::max(width(), 0)) * static_cast<std::size_t>(std::max(height(), 0));
    return color.pixels.size() == n && depth.size() == n;
  }

  Picture color;
  std::vector<float> depth;  // 0 at the near plane, 1 at the far plane
  // Rows [depthFrom, depthTo) are the only ones whose depth may be nearer than the far plane (none,
  // as made and as a camera's clear leaves it), so a clear fills just those: most cameras draw only
  // pictures and UI, which neither test nor write depth, and 3D things cover a band of the screen.
  // The software rasteriser widens them before a draw that writes depth; whoever writes `depth`
  // otherwise calls DepthWritten too.
  int depthFrom = 0, depthTo = 0;
  void DepthWritten(int fromRow, int toRow) {
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, height());
    if (fromRow >= toRow) return;
    if (depthFrom >= depthTo) {
      depthFrom = fromRow;
      depthTo = toRow;
      return;
    }
    depthFrom = std::min(depthFrom, fromRow);
    depthTo = std::max(depthTo, toRow);
  }
  bool depthFar() const { return depthFrom >= depthTo; }
};

}  // namespace lotus

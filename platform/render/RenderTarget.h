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
  // Where depth may be nearer than the far plane: rows [depthFrom, depthTo), and in each of them the
  // columns depthColumns[row] (none, as made and as a camera's clear leaves it), so a clear fills
  // just those: most cameras draw only pictures and UI, which neither test nor write depth, and 3D
  // things cover a small part of the screen. The software rasteriser marks a draw's box before it
  // writes depth; whoever writes `depth` otherwise calls DepthWritten or DepthWrittenAnywhere too.
  struct Columns {
    int from = 0, to = 0;
  };
  int depthFrom = 0, depthTo = 0;
  std::vector<Columns> depthColumns;  // per row; empty until depth is written
  void DepthWritten(int fromRow, int toRow, int fromColumn, int toColumn) {
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, height());
    fromColumn = std::max(fromColumn, 0);
    toColumn = std::min(toColumn, width());
    if (fromRow >= toRow || fromColumn >= toColumn) return;
    if (depthColumns.size() != static_cast<std::size_t>(height())) depthColumns.assign(static_cast<std::size_t>(height()), {});
    depthFrom = depthFar() ? fromRow : std::min(depthFrom, fromRow);
    depthTo = std::max(depthTo, toRow);
    for (int y = fromRow; y < toRow; ++y) {
      Columns& c = depthColumns[static_cast<std::size_t>(y)];
      c = c.from >= c.to ? Columns{fromColumn, toColumn} : Columns{std::min(c.from, fromColumn), std::max(c.to, toColumn)};
    }
  }
  // Depth written anywhere, in no box known: the next clear goes over all of it.
  void DepthWrittenAnywhere() {
    depthColumns.clear();
    depthFrom = 0;
    depthTo = height();
  }
  bool depthFar() const { return depthFrom >= depthTo; }
  // Whether depth in columns [fromColumn, toColumn] of a row may be nearer than the far plane.
  bool DepthMayBeNear(int row, int fromColumn, int toColumn) const {
    if (depthFar() || row < depthFrom || row >= depthTo) return false;
    if (depthColumns.size() != static_cast<std::size_t>(height())) return true;  // written anywhere
    const Columns& c = depthColumns[static_cast<std::size_t>(row)];
    return c.from < c.to && c.from <= toColumn && fromColumn < c.to;
  }
};

}  // namespace lotus

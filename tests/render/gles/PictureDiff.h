#pragma once
// How far apart two pictures of the same moment are, as the backends' comparison counts it: pixels
// within a tolerance per channel, with the pixels on sharp edges (text, outlines) set aside, where a
// sub-pixel difference in coverage between two rasterisers moves a whole level of contrast.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/media/Picture.h"

namespace lotus::test {

struct PictureDiff {
  std::size_t pixels = 0;   // compared (both pictures the same size)
  std::size_t edges = 0;    // set aside
  std::size_t within = 0;   // of the rest, within the tolerance
  std::size_t exact = 0;    // the same bytes
  std::size_t offEdges = 0; // on edges and beyond the tolerance
  int worst = 0;            // largest channel difference off the edges
  Picture map;              // white: within; red: off; grey: edge

  double share() const { return pixels == edges ? 1.0 : static_cast<double>(within) / static_cast<double>(pixels - edges); }
};

inline int ChannelGap(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// An edge pixel: some neighbour in the reference differs from it by more than `contrast`.
inline bool OnEdge(const Picture& p, int x, int y, int contrast) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
      if (ChannelGap(p.at(x, y), p.at(nx, ny)) > contrast) return true;
    }
  return false;
}

inline PictureDiff Compare(const Picture& reference, const Picture& other, int tolerance = 8, int contrast = 48) {
  PictureDiff d;
  if (reference.width != other.width || reference.height != other.height) return d;
  d.pixels = reference.pixels.size();
  d.map = Picture(reference.width, reference.height, Color32{255, 255, 255, 255});
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x) {
      const int gap = ChannelGap(reference.at(x, y), other.at(x, y));
      if (gap == 0) ++d.exact;
      if (gap <= tolerance) {
        if (!OnEdge(reference, x, y, contrast)) ++d.within;
        else ++d.edges;
        continue;
      }
      if (OnEdge(reference, x, y, contrast)) {
        ++d.edges;
        ++d.offEdges;
        d.map.at(x, y) = {160, 160, 160, 255};
        continue;
      }
      d.worst = std::max(d.worst, gap);
      d.map.at(x, y) = {255, 0, 0, 255};
    }
  return d;
}

}  // namespace lotus::test

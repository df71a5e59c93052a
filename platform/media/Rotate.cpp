#include "platform/media/Rotate.h"

#include <algorithm>
#include <utility>

namespace lotus {
namespace {

// 64 x 64 pixels of 4 bytes: a source tile and a target tile together fit in a 32 KiB L1 cache.
constexpr int kTile = 64;

void Reshape(Picture& target, int width, int height) {
  target.width = width;
  target.height = height;
  target.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// Both quarter turns are a transpose with one axis reversed. Target row y of a tile comes from one
// source column, read down the tile's source rows; the tile keeps those rows in cache.
template <bool Clockwise>
void QuarterTurn(const Picture& source, Picture& target) {
  const int w = source.width;
  const int h = source.height;
  Reshape(target, h, w);
  const Color32* src = source.pixels.data();
  Color32* dst = target.pixels.data();
  for (int ty = 0; ty < w; ty += kTile) {
    const int yEnd = std::min(ty + kTile, w);
    for (int tx = 0; tx < h; tx += kTile) {
      const int xEnd = std::min(tx + kTile, h);
      for (int y = ty; y < yEnd; ++y) {
        Color32* out = dst + static_cast<std::size_t>(y) * h;
        if constexpr (Clockwise) {
          const Color32* column = src + (w - 1 - y);  // new (x, y) = old (W-1-y, x)
          for (int x = tx; x < xEnd; ++x) out[x] = column[static_cast<std::size_t>(x) * w];
        } else {
          const Color32* column = src + y;  // new (x, y) = old (y, H-1-x)
          for (int x = tx; x < xEnd; ++x) out[x] = column[static_cast<std::size_t>(h - 1 - x) * w];
        }
      }
    }
  }
}

void HalfTurn(const Picture& source, Picture& target) {
  Reshape(target, source.width, source.height);
  std::reverse_copy(source.pixels.begin(), source.pixels.end(), target.pixels.begin());
}

template <typename Turn>
void TurnInto(const Picture& source, Picture& target, Turn turn) {
  if (source.empty()) {
    target = Picture();
    return;
  }
  if (&source == &target) {
    Picture turned;
    turn(source, turned);
    target = std::move(turned);
    return;
  }
  turn(source, target);
}

}  // namespace

void RotateHalfInto(const Picture& source, Picture& target) { TurnInto(source, target, HalfTurn); }
void RotateLeftInto(const Picture& source, Picture& target) { TurnInto(source, target, QuarterTurn<false>); }
void RotateRightInto(const Picture& source, Picture& target) { TurnInto(source, target, QuarterTurn<true>); }

Picture RotateHalf(const Picture& source) {
  Picture target;
  RotateHalfInto(source, target);
  return target;
}

Picture RotateLeft(const Picture& source) {
  Picture target;
  RotateLeftInto(source, target);
  return target;
}

Picture RotateRight(const Picture& source) {
  Picture target;
  RotateRightInto(source, target);
  return target;
}

}  // namespace lotus

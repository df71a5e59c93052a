#include "platform/media/Rotate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Pixels move as whole 32-bit words in GCC/Clang vector types (SSE2 on x86-64, NEON on ARM), four at
// a time; sizes that are not multiples of four finish pixel by pixel.

namespace lotus {
namespace {

using U32x4 = std::uint32_t __attribute__((vector_size(16)));
static_assert(sizeof(Color32) == 4);

// 64 x 64 pixels of 4 bytes: a source tile and a target tile together fit in a 32 KiB L1 cache.
constexpr int kTile = 64;

inline U32x4 Load4(const Color32* p) {
  U32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store4(Color32* p, U32x4 v) { std::memcpy(static_cast<void*>(p), &v, sizeof v); }

// Afterwards r[j] holds what was column j of the four rows.
inline void Transpose4(U32x4 (&r)[4]) {
  const U32x4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
  const U32x4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
  const U32x4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
  const U32x4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
  r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

void Reshape(Picture& target, int width, int height) {
  target.width = width;
  target.height = height;
  target.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// A quarter turn maps target (x, y) to source (sx(x, y), sy(x, y)); both are a transpose with one
// axis reversed. Clockwise: source (W-1-y, x). Counter-clockwise: source (y, H-1-x).
template <bool Clockwise>
struct QuarterMap {
  int w;  // source width
  int h;  // source height
  std::size_t Source(int x, int y) const {
    const std::size_t sx = Clockwise ? w - 1 - y : y;
    const std::size_t sy = Clockwise ? x : h - 1 - x;
    return sy * static_cast<std::size_t>(w) + sx;
  }
};

// Target pixels x in [x0, x0+4), y in [y0, y0+4) from one 4 x 4 source block.
template <bool Clockwise>
inline void Block4(const Color32* src, Color32* dst, const QuarterMap<Clockwise>& map, int x0, int y0) {
  // Source row k of the block feeds target column x0 + k; source column j of the block feeds target
  // row y0 + j counter-clockwise and y0 + 3 - j clockwise.
  const int left = Clockwise ? map.w - 4 - y0 : y0;
  U32x4 r[4];
  for (int k = 0; k < 4; ++k) {
    const std::size_t sy = Clockwise ? x0 + k : map.h - 1 - x0 - k;
    r[k] = Load4(src + sy * map.w + left);
  }
  Transpose4(r);
  const std::size_t th = static_cast<std::size_t>(map.h);  // the target's width
  for (int j = 0; j < 4; ++j) Store4(dst + (y0 + (Clockwise ? 3 - j : j)) * th + x0, r[j]);
}

template <bool Clockwise>
void Tile(const Color32* src, Color32* dst, const QuarterMap<Clockwise>& map, int tx, int xEnd, int ty, int yEnd) {
  const int xQuads = tx + (xEnd - tx) / 4 * 4;
  const int yQuads = ty + (yEnd - ty) / 4 * 4;
  for (int y = ty; y < yQuads; y += 4)
    for (int x = tx; x < xQuads; x += 4) Block4(src, dst, map, x, y);
  const std::size_t th = static_cast<std::size_t>(map.h);
  for (int y = ty; y < yEnd; ++y) {
    const int from = y < yQuads ? xQuads : tx;  // rows of whole quads still lack their last pixels
    for (int x = from; x < xEnd; ++x) dst[y * th + x] = src[map.Source(x, y)];
  }
}

template <bool Clockwise>
void QuarterTurn(const Picture& source, Picture& target) {
  const QuarterMap<Clockwise> map{source.width, source.height};
  Reshape(target, source.height, source.width);
  for (int ty = 0; ty < source.width; ty += kTile)
    for (int tx = 0; tx < source.height; tx += kTile)
      Tile(source.pixels.data(), target.pixels.data(), map, tx, std::min(tx + kTile, source.height), ty,
           std::min(ty + kTile, source.width));
}

// new (x, y) = old (W-1-x, H-1-y) is the pixel sequence read backwards.
void HalfTurn(const Picture& source, Picture& target) {
  Reshape(target, source.width, source.height);
  const std::size_t n = source.pixels.size();
  const Color32* src = source.pixels.data();
  Color32* dst = target.pixels.data();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const U32x4 v = Load4(src + n - 4 - i);
    Store4(dst + i, __builtin_shufflevector(v, v, 3, 2, 1, 0));
  }
  for (; i < n; ++i) dst[i] = src[n - 1 - i];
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

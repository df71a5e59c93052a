#include "platform/media/Resize.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lotus {
namespace {

constexpr int kFractionBits = 8;
constexpr int kOne = 1 << kFractionBits;

// Where one target coordinate samples: two neighbouring source indices and the weight of the second.
struct Tap {
  int first;
  int second;
  int weight;  // 0 .. kOne - 1
};

// The mapping is evaluated in integers, so the taps are the same on every machine.
std::vector<Tap> Taps(int sourceSize, int targetSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
  const std::int64_t den = 2 * static_cast<std::int64_t>(targetSize);
  for (int i = 0; i < targetSize; ++i) {
    const std::int64_t num = ((2 * static_cast<std::int64_t>(i) + 1) * sourceSize - targetSize) * kOne;
    const std::int64_t pos = num <= 0 ? 0 : num / den;  // in 1/kOne of a source pixel
    Tap tap{static_cast<int>(pos >> kFractionBits), 0, static_cast<int>(pos & (kOne - 1))};
    if (tap.first >= sourceSize - 1) tap = {sourceSize - 1, sourceSize - 1, 0};
    tap.second = tap.first + (tap.weight ? 1 : 0);
    taps[static_cast<std::size_t>(i)] = tap;
  }
  return taps;
}

// One source row blended across to the target width, kept at kOne times the channel value (exact,
// so the final result is rounded once). Planar, one array per channel, so that the blend down
// packs pixels with shifts alone.
struct BlendedRow {
  explicit BlendedRow(std::size_t width) : channel{std::vector<std::uint16_t>(width), std::vector<std::uint16_t>(width),
                                                   std::vector<std::uint16_t>(width), std::vector<std::uint16_t>(width)} {}
  std::vector<std::uint16_t> channel[4];
};

void BlendAcross(const Color32* row, const std::vector<Tap>& taps, BlendedRow& out) {
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    const Color32 a = row[t.first];
    const Color32 b = row[t.second];
    const int wa = kOne - t.weight;
    out.channel[0][i] = static_cast<std::uint16_t>(a.r * wa + b.r * t.weight);
    out.channel[1][i] = static_cast<std::uint16_t>(a.g * wa + b.g * t.weight);
    out.channel[2][i] = static_cast<std::uint16_t>(a.b * wa + b.b * t.weight);
    out.channel[3][i] = static_cast<std::uint16_t>(a.a * wa + b.a * t.weight);
  }
}

// Eight pixels per step in GCC/Clang vector types (SSE2 on x86-64, NEON on ARM), in 16-bit lanes
// only. With h = 256 hi + lo for each blended value and wa + wb = 256, the exact
//   (h0 wa + h1 wb + 2^15) >> 16  ==  (A + (B >> 8) + 128) >> 8,
//   A = hi0 wa + hi1 wb,  B = lo0 wa + lo1 wb,
// where A, B and the sum all stay below 2^16.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are packed as r | g << 8 | b << 16 | a << 24");

inline U16x8 Load8(const std::uint16_t* p) {
  U16x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline U16x8 BlendLanes(U16x8 h0, U16x8 h1, std::uint16_t wa, std::uint16_t wb) {
  const U16x8 a = (h0 >> 8) * wa + (h1 >> 8) * wb;
  const U16x8 b = (h0 & 0xFF) * wa + (h1 & 0xFF) * wb;
  return (a + (b >> 8) + 128) >> 8;
}

inline std::uint8_t BlendValue(std::uint32_t h0, std::uint32_t h1, std::uint32_t wa, std::uint32_t wb) {
  return static_cast<std::uint8_t>((h0 * wa + h1 * wb + (1u << 15)) >> 16);
}

void BlendDown(const BlendedRow& top, const BlendedRow& bottom, int weight, std::size_t count, Color32* out) {
  const auto wb = static_cast<std::uint16_t>(weight);
  const auto wa = static_cast<std::uint16_t>(kOne - weight);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    U16x8 v[4];
    for (int c = 0; c < 4; ++c) v[c] = BlendLanes(Load8(&top.channel[c][i]), Load8(&bottom.channel[c][i]), wa, wb);
    const U16x8 rg = v[0] | v[1] << 8;
    const U16x8 ba = v[2] | v[3] << 8;
    const U16x8 low = __builtin_shufflevector(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11);
    const U16x8 high = __builtin_shufflevector(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(static_cast<void*>(out + i), &low, sizeof low);
    std::memcpy(static_cast<void*>(out + i + 4), &high, sizeof high);
  }
  for (; i < count; ++i) {
    std::uint8_t v[4];
    for (int c = 0; c < 4; ++c) v[c] = BlendValue(top.channel[c][i], bottom.channel[c][i], wa, wb);
    out[i] = Color32{v[0], v[1], v[2], v[3]};
  }
}

// Keeps the last two blended source rows: going through the target, a source row is blended across
// once.
class RowCache {
 public:
  RowCache(const Picture& source, const std::vector<Tap>& xTaps)
      : source_(source), xTaps_(xTaps), rows_{BlendedRow(xTaps.size()), BlendedRow(xTaps.size())} {}

  const BlendedRow& Row(int y) {
    for (int i = 0; i < 2; ++i)
      if (index_[i] == y) return rows_[i];
    const int slot = index_[0] < index_[1] ? 0 : 1;  // the older: source rows are asked for in order
    index_[slot] = y;
    BlendAcross(source_.pixels.data() + static_cast<std::size_t>(y) * source_.width, xTaps_, rows_[slot]);
    return rows_[slot];
  }

 private:
  const Picture& source_;
  const std::vector<Tap>& xTaps_;
  BlendedRow rows_[2];
  int index_[2] = {-1, -1};
};

}  // namespace

Picture ResizeBilinear(const Picture& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.empty()) return {};
  // Every pixel is written below; zeroing (a plain memset) is cheaper than the constructor's fill.
  Picture target;
  target.width = width;
  target.height = height;
  target.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::vector<Tap> xTaps = Taps(source.width, width);
  const std::vector<Tap> yTaps = Taps(source.height, height);
  RowCache cache(source, xTaps);
  for (int y = 0; y < height; ++y) {
    const Tap& t = yTaps[static_cast<std::size_t>(y)];
    const BlendedRow& top = cache.Row(t.first);
    const BlendedRow& bottom = cache.Row(t.second);
    BlendDown(top, bottom, t.weight, static_cast<std::size_t>(width),
              target.pixels.data() + static_cast<std::size_t>(y) * width);
  }
  return target;
}

}  // namespace lotus

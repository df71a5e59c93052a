#include "platform/media/Resize.h"

#include <cstdint>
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

// One source row blended across to the target width, kept at kOne times the channel value.
void BlendRow(const Color32* row, const std::vector<Tap>& taps, std::uint16_t* out) {
  for (const Tap& t : taps) {
    const Color32 a = row[t.first];
    const Color32 b = row[t.second];
    const int wa = kOne - t.weight;
    out[0] = static_cast<std::uint16_t>(a.r * wa + b.r * t.weight);
    out[1] = static_cast<std::uint16_t>(a.g * wa + b.g * t.weight);
    out[2] = static_cast<std::uint16_t>(a.b * wa + b.b * t.weight);
    out[3] = static_cast<std::uint16_t>(a.a * wa + b.a * t.weight);
    out += 4;
  }
}

void BlendColumns(const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::size_t count,
                  Color32* out) {
  const std::uint32_t wb = static_cast<std::uint32_t>(weight);
  const std::uint32_t wa = kOne - wb;
  constexpr std::uint32_t kHalf = 1u << (2 * kFractionBits - 1);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  for (std::size_t i = 0; i < count * 4; ++i)
    bytes[i] = static_cast<std::uint8_t>((top[i] * wa + bottom[i] * wb + kHalf) >> (2 * kFractionBits));
}

// Keeps the last two blended source rows: going down the target, a source row is blended across once.
class RowCache {
 public:
  RowCache(const Picture& source, const std::vector<Tap>& xTaps)
      : source_(source), xTaps_(xTaps), rows_{std::vector<std::uint16_t>(xTaps.size() * 4),
                                              std::vector<std::uint16_t>(xTaps.size() * 4)} {}

  const std::uint16_t* Row(int y) {
    for (int i = 0; i < 2; ++i)
      if (index_[i] == y) return rows_[i].data();
    const int slot = index_[0] < index_[1] ? 0 : 1;  // the older of the two, as rows only go up
    index_[slot] = y;
    BlendRow(source_.pixels.data() + static_cast<std::size_t>(y) * source_.width, xTaps_, rows_[slot].data());
    return rows_[slot].data();
  }

 private:
  const Picture& source_;
  const std::vector<Tap>& xTaps_;
  std::vector<std::uint16_t> rows_[2];
  int index_[2] = {-1, -1};
};

}  // namespace

Picture ResizeBilinear(const Picture& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.empty()) return {};
  Picture target(width, height);
  const std::vector<Tap> xTaps = Taps(source.width, width);
  const std::vector<Tap> yTaps = Taps(source.height, height);
  RowCache cache(source, xTaps);
  for (int y = 0; y < height; ++y) {
    const Tap& t = yTaps[static_cast<std::size_t>(y)];
    const std::uint16_t* top = cache.Row(t.first);
    const std::uint16_t* bottom = cache.Row(t.second);
    BlendColumns(top, bottom, t.weight, static_cast<std::size_t>(width),
                 target.pixels.data() + static_cast<std::size_t>(y) * width);
  }
  return target;
}

}  // namespace lotus

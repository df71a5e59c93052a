#include "platform/media/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The filters run in GCC/Clang vector types, which compile to SSE2 on x86-64 and NEON on ARM without
// intrinsics. An encoder's filters predict from unfiltered bytes only, so lanes never depend on one
// another and any span of a row can be filtered on its own, which the filter choice relies on.

namespace lotus {
namespace {

using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));

inline U8x16 Load(const std::uint8_t* p) {
  U8x16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(std::uint8_t* p, U8x16 v) { std::memcpy(p, &v, sizeof v); }

// Lane-wise `mask ? yes : no`; comparison masks are all ones or all zeros per lane.
template <typename Vector, typename Mask>
inline Vector Select(Mask mask, Vector yes, Vector no) {
  const auto m = reinterpret_cast<Vector>(mask);
  return (yes & m) | (no & ~m);
}

// floor((a + b) / 2) without leaving 8 bits.
inline U8x16 Halve(U8x16 a, U8x16 b) { return (a & b) + ((a ^ b) >> 1); }

inline I16x8 Abs(I16x8 v) { return Select(v < 0, -v, v); }

// Eight bytes widened to 16-bit lanes, which hold Paeth's 10-bit intermediate values.
inline I16x8 Widen(const std::uint8_t* p) {
  U8x8 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, I16x8);
}

// Paeth's choice of a (left), b (above) or c (above-left), with the order of ties that PNG fixes.
inline I16x8 PaethVector(I16x8 a, I16x8 b, I16x8 c) {
  const I16x8 pa = Abs(b - c);
  const I16x8 pb = Abs(a - c);
  const I16x8 pc = Abs(a + b - c - c);
  return Select((pa <= pb) & (pa <= pc), a, Select(pb <= pc, b, c));
}

inline int PaethScalar(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - c - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One byte x with its neighbours a (left), b (above) and c (above-left).
inline std::uint8_t FilterByte(PngFilter f, int x, int a, int b, int c) {
  switch (f) {
    case PngFilter::None: return static_cast<std::uint8_t>(x);
    case PngFilter::Sub: return static_cast<std::uint8_t>(x - a);
    case PngFilter::Up: return static_cast<std::uint8_t>(x - b);
    case PngFilter::Average: return static_cast<std::uint8_t>(x - ((a + b) >> 1));
    case PngFilter::Paeth: return static_cast<std::uint8_t>(x - PaethScalar(a, b, c));
  }
  return 0;
}

// Bytes [begin, end) of the row to out[0, end - begin), for begin >= bpp so that every byte has a
// left neighbour.
template <PngFilter F>
void FilterSpan(const std::uint8_t* row, const std::uint8_t* above, std::size_t begin, std::size_t end, int bpp,
                std::uint8_t* out) {
  std::size_t i = begin;
  if constexpr (F == PngFilter::Paeth) {
    // Eight at a time, each stored straight to `out`: assembling 16 bytes in memory costs more.
    for (; i + 8 <= end; i += 8) {
      const I16x8 predicted = PaethVector(Widen(row + i - bpp), Widen(above + i), Widen(above + i - bpp));
      const U8x8 residual = __builtin_convertvector((Widen(row + i) - predicted) & 0xFF, U8x8);
      std::memcpy(out + (i - begin), &residual, sizeof residual);
    }
  } else {
    for (; i + 16 <= end; i += 16) {
      const U8x16 x = Load(row + i);
      U8x16 r = x;
      if constexpr (F == PngFilter::Sub) r = x - Load(row + i - bpp);
      if constexpr (F == PngFilter::Up) r = x - Load(above + i);
      if constexpr (F == PngFilter::Average) r = x - Halve(Load(row + i - bpp), Load(above + i));
      Store(out + (i - begin), r);
    }
  }
  for (; i < end; ++i) out[i - begin] = FilterByte(F, row[i], row[i - bpp], above[i], above[i - bpp]);
}

void FilterSpan(PngFilter f, const std::uint8_t* row, const std::uint8_t* above, std::size_t begin, std::size_t end,
                int bpp, std::uint8_t* out) {
  switch (f) {
    case PngFilter::None: FilterSpan<PngFilter::None>(row, above, begin, end, bpp, out); return;
    case PngFilter::Sub: FilterSpan<PngFilter::Sub>(row, above, begin, end, bpp, out); return;
    case PngFilter::Up: FilterSpan<PngFilter::Up>(row, above, begin, end, bpp, out); return;
    case PngFilter::Average: FilterSpan<PngFilter::Average>(row, above, begin, end, bpp, out); return;
    case PngFilter::Paeth: FilterSpan<PngFilter::Paeth>(row, above, begin, end, bpp, out); return;
  }
}

// The usual estimate of how well filtered bytes compress: residuals read as signed bytes, summed by
// magnitude. Small residuals make a skewed byte histogram, which Huffman coding rewards.
// At most kSampleBytes bytes, so 16-bit lanes cannot overflow.
constexpr std::size_t kSampleBytes = 64;

std::uint32_t Cost(const std::uint8_t* bytes, std::size_t n) {
  std::size_t i = 0;
  U16x8 lanes{};
  for (; i + 16 <= n; i += 16) {
    // |x read as int8| is x below 128 and 256 - x above, in unsigned arithmetic that cannot overflow.
    const U8x16 v = Load(bytes + i);
    const U8x16 magnitude = Select(v >= 128, -v, v);
    U8x8 halves[2];
    std::memcpy(halves, &magnitude, sizeof magnitude);
    lanes += __builtin_convertvector(halves[0], U16x8) + __builtin_convertvector(halves[1], U16x8);
  }
  std::uint32_t sum = 0;
  for (int k = 0; k < 8; ++k) sum += lanes[k];
  for (; i < n; ++i) sum += static_cast<std::uint32_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
  return sum;
}

// The choice looks at one span of kSampleBytes in every kSampleStride: a quarter of the row, spread
// across it, predicts the whole row's ranking of filters almost as well as the whole row does.
constexpr std::size_t kSampleStride = 256;

std::uint32_t SampledCost(PngFilter f, const std::uint8_t* row, const std::uint8_t* above, std::size_t n, int bpp) {
  std::uint8_t sample[kSampleBytes];
  std::uint32_t total = 0;
  for (std::size_t at = bpp; at < n; at += kSampleStride) {
    const std::size_t end = std::min(n, at + kSampleBytes);
    FilterSpan(f, row, above, at, end, bpp, sample);
    total += Cost(sample, end - at);
  }
  return total;
}

}  // namespace

void ApplyPngFilter(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes,
                    int bpp, std::uint8_t* out) {
  const std::size_t head = std::min(rowBytes, static_cast<std::size_t>(bpp));
  for (std::size_t i = 0; i < head; ++i) out[i] = FilterByte(filter, row[i], 0, above[i], 0);
  if (rowBytes > head) FilterSpan(filter, row, above, head, rowBytes, bpp, out + head);
}

void FilterPngRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes, int bpp,
                  std::uint8_t* out) {
  PngFilter best = PngFilter::None;
  std::uint32_t bestCost = SampledCost(PngFilter::None, row, above, rowBytes, bpp);
  for (PngFilter f : {PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth}) {
    const std::uint32_t cost = SampledCost(f, row, above, rowBytes, bpp);
    if (cost < bestCost) {
      bestCost = cost;
      best = f;
    }
  }
  out[0] = static_cast<std::uint8_t>(best);
  ApplyPngFilter(best, row, above, rowBytes, bpp, out + 1);
}

}  // namespace lotus

#include "platform/media/PngRowFilter.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>

// The filters run 16 bytes at a time in GCC/Clang vector types, which compile to SSE2 on x86-64 and
// NEON on ARM without intrinsics. The encoder's filters predict from unfiltered bytes only, so the
// lanes never depend on one another. Each loop ends in a scalar tail for the last < 16 bytes.

namespace lotus {
namespace {

using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));

constexpr std::size_t kLanes = 16;

inline U8x16 Load(const std::uint8_t* p) {
  U8x16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(std::uint8_t* p, U8x16 v) { std::memcpy(p, &v, sizeof v); }

// floor((a + b) / 2) without leaving 8 bits.
inline U8x16 Halve(U8x16 a, U8x16 b) { return (a & b) + ((a ^ b) >> 1); }

// Lane-wise `mask ? yes : no`; comparison masks are all ones or all zeros per lane.
template <typename Vector, typename Mask>
inline Vector Select(Mask mask, Vector yes, Vector no) {
  const auto m = reinterpret_cast<Vector>(mask);
  return (yes & m) | (no & ~m);
}

inline I16x8 Abs(I16x8 v) { return Select(v < 0, -v, v); }

// Eight bytes widened to 16-bit lanes, which hold Paeth's 10-bit intermediate values.
inline I16x8 Widen(const std::uint8_t* p) {
  U8x8 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, I16x8);
}

// Paeth's choice of a (left), b (above) or c (above-left), in the order of ties that PNG fixes,
// for 16 bytes as two halves of eight.
inline U8x16 PaethVector(const std::uint8_t* left, const std::uint8_t* above, const std::uint8_t* aboveLeft) {
  U8x16 result;
  for (int half = 0; half < 2; ++half) {
    const I16x8 a = Widen(left + 8 * half);
    const I16x8 b = Widen(above + 8 * half);
    const I16x8 c = Widen(aboveLeft + 8 * half);
    const I16x8 pa = Abs(b - c);
    const I16x8 pb = Abs(a - c);
    const I16x8 pc = Abs(a + b - c - c);
    const I16x8 pick = Select((pa <= pb) & (pa <= pc), a, Select(pb <= pc, b, c));
    const U8x8 narrow = __builtin_convertvector(pick, U8x8);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&result) + 8 * half, &narrow, sizeof narrow);
  }
  return result;
}

inline std::uint8_t PaethScalar(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - c - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Bytes [from, n) of a filter whose prediction needs the left neighbour, so from >= bpp.
template <typename Vector, typename Scalar>
void FilterFrom(std::size_t from, std::size_t n, int bpp, std::uint8_t* out, Vector vector, Scalar scalar) {
  std::size_t i = from;
  for (; i + kLanes <= n; i += kLanes) Store(out + i, vector(i, i - bpp));
  for (; i < n; ++i) out[i] = scalar(i, i - bpp);
}

void FilterSub(const std::uint8_t* row, std::size_t n, int bpp, std::uint8_t* out) {
  std::memcpy(out, row, static_cast<std::size_t>(bpp));
  FilterFrom(
      bpp, n, bpp, out, [&](std::size_t i, std::size_t l) { return Load(row + i) - Load(row + l); },
      [&](std::size_t i, std::size_t l) { return static_cast<std::uint8_t>(row[i] - row[l]); });
}

void FilterUp(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Store(out + i, Load(row + i) - Load(above + i));
  for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

void FilterAverage(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, int bpp, std::uint8_t* out) {
  for (int i = 0; i < bpp; ++i) out[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1));
  FilterFrom(
      bpp, n, bpp, out,
      [&](std::size_t i, std::size_t l) { return Load(row + i) - Halve(Load(row + l), Load(above + i)); },
      [&](std::size_t i, std::size_t l) { return static_cast<std::uint8_t>(row[i] - ((row[l] + above[i]) >> 1)); });
}

void FilterPaeth(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, int bpp, std::uint8_t* out) {
  for (int i = 0; i < bpp; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  FilterFrom(
      bpp, n, bpp, out,
      [&](std::size_t i, std::size_t l) {
        return Load(row + i) - PaethVector(row + l, above + i, above + l);
      },
      [&](std::size_t i, std::size_t l) {
        return static_cast<std::uint8_t>(row[i] - PaethScalar(row[l], above[i], above[l]));
      });
}

// The usual estimate of how well a filtered row compresses: residuals read as signed bytes, summed
// by magnitude. Small residuals make a skewed byte histogram, which Huffman coding rewards.
std::uint64_t Cost(const std::uint8_t* bytes, std::size_t n) {
  // 16-bit lanes take 256 steps of at most 128 before they could overflow.
  constexpr std::size_t kSpan = 256 * kLanes;
  std::uint64_t sum = 0;
  std::size_t i = 0;
  while (i + kLanes <= n) {
    U16x8 low{};
    U16x8 high{};
    const std::size_t end = i + std::min(kSpan, (n - i) / kLanes * kLanes);
    for (; i < end; i += kLanes) {
      // |x read as int8| is x below 128 and 256 - x above, in unsigned arithmetic that cannot overflow.
      const U8x16 v = Load(bytes + i);
      const U8x16 magnitude = Select(v >= 128, -v, v);
      U8x8 halves[2];
      std::memcpy(halves, &magnitude, sizeof magnitude);
      low += __builtin_convertvector(halves[0], U16x8);
      high += __builtin_convertvector(halves[1], U16x8);
    }
    for (std::size_t k = 0; k < 8; ++k) sum += low[k] + high[k];
  }
  for (; i < n; ++i) sum += static_cast<std::uint64_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
  return sum;
}

}  // namespace

void ApplyPngFilter(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes,
                    int bpp, std::uint8_t* out) {
  switch (filter) {
    case PngFilter::None: std::memcpy(out, row, rowBytes); return;
    case PngFilter::Sub: FilterSub(row, rowBytes, bpp, out); return;
    case PngFilter::Up: FilterUp(row, above, rowBytes, out); return;
    case PngFilter::Average: FilterAverage(row, above, rowBytes, bpp, out); return;
    case PngFilter::Paeth: FilterPaeth(row, above, rowBytes, bpp, out); return;
  }
}

void FilterPngRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes, int bpp,
                  std::uint8_t* scratch, std::uint8_t* out) {
  // Candidates are written to `out` or `scratch`, whichever does not hold the best so far.
  std::uint8_t* const buffers[2] = {out + 1, scratch};
  int trial = 0;
  const std::uint8_t* bestBytes = row;
  PngFilter best = PngFilter::None;
  std::uint64_t bestCost = Cost(row, rowBytes);
  for (PngFilter f : {PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth}) {
    ApplyPngFilter(f, row, above, rowBytes, bpp, buffers[trial]);
    const std::uint64_t cost = Cost(buffers[trial], rowBytes);
    if (cost < bestCost) {
      bestCost = cost;
      best = f;
      bestBytes = buffers[trial];
      trial ^= 1;
    }
  }
  if (bestBytes != out + 1) std::memcpy(out + 1, bestBytes, rowBytes);
  out[0] = static_cast<std::uint8_t>(best);
}

}  // namespace lotus

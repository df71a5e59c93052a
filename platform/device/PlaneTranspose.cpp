#include "platform/device/PlaneTranspose.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// A quarter-turned frame's cost is in reading the source down its columns, a new cache line each row;
// the shuffles are cheap beside it. So the AVX2 blocks keep a whole 16-row block of the source in
// eight registers (two rows a register, one in each 128-bit half) and write each target row's part
// with one store, and the edges that do not fill a block go element by element.

namespace lotus {
namespace {

template <int Bytes>
void TransposeElements(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                       std::ptrdiff_t targetStride, int width, int height) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t* row = target + x * targetStride;
    const std::uint8_t* column = source + x * Bytes;
    for (int y = 0; y < height; ++y) std::memcpy(row + y * Bytes, column + y * sourceStride, Bytes);
  }
}

#if defined(__x86_64__)

#define LOTUS_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Row i of the block in the low half, row i + 8 in the high half: one pass of unpacks then transposes
// both 8-row halves at once.
LOTUS_AVX2 void LoadRowPairs(const std::uint8_t* source, std::ptrdiff_t stride, __m256i (&r)[8]) {
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * stride));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + (i + 8) * stride));
    r[i] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
}

template <int Bits>
LOTUS_AVX2 __m256i UnpackLow(__m256i a, __m256i b) {
  if constexpr (Bits == 8) return _mm256_unpacklo_epi8(a, b);
  else if constexpr (Bits == 16) return _mm256_unpacklo_epi16(a, b);
  else return _mm256_unpacklo_epi32(a, b);
}

template <int Bits>
LOTUS_AVX2 __m256i UnpackHigh(__m256i a, __m256i b) {
  if constexpr (Bits == 8) return _mm256_unpackhi_epi8(a, b);
  else if constexpr (Bits == 16) return _mm256_unpackhi_epi16(a, b);
  else return _mm256_unpackhi_epi32(a, b);
}

// The first two of a transpose's interleaving passes, over elements of `Bits`: afterwards
// r[4h + 2q + i] holds rows 4i to 4i + 3 (and 4i + 8 to 4i + 11 in the high half) of the block's
// quarter 2h + q of columns, each column's four rows together.
template <int Bits>
LOTUS_AVX2 void InterleaveTwice(__m256i (&r)[8]) {
  __m256i a[8];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    a[i] = UnpackLow<Bits>(r[2 * i], r[2 * i + 1]);
    a[i + 4] = UnpackHigh<Bits>(r[2 * i], r[2 * i + 1]);
  }
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h)
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) {
      r[h * 4 + i] = UnpackLow<2 * Bits>(a[h * 4 + 2 * i], a[h * 4 + 2 * i + 1]);
      r[h * 4 + 2 + i] = UnpackHigh<2 * Bits>(a[h * 4 + 2 * i], a[h * 4 + 2 * i + 1]);
    }
}

// 16 x 16 bytes.
LOTUS_AVX2 void BytesBlock(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                           std::ptrdiff_t targetStride) {
  __m256i r[8];
  LoadRowPairs(source, sourceStride, r);
  InterleaveTwice<8>(r);
  // Rows 0-7 of two columns in the low half, rows 8-15 of the same two in the high half; the 64-bit
  // shuffle puts each column's 16 rows together.
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h)
#pragma GCC unroll 2
    for (int q = 0; q < 2; ++q) {
      const int c = 8 * h + 4 * q;
      const __m256i lo = _mm256_permute4x64_epi64(_mm256_unpacklo_epi32(r[h * 4 + q * 2], r[h * 4 + q * 2 + 1]), 0xD8);
      const __m256i hi = _mm256_permute4x64_epi64(_mm256_unpackhi_epi32(r[h * 4 + q * 2], r[h * 4 + q * 2 + 1]), 0xD8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + c * targetStride), _mm256_castsi256_si128(lo));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + (c + 1) * targetStride), _mm256_extracti128_si256(lo, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + (c + 2) * targetStride), _mm256_castsi256_si128(hi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + (c + 3) * targetStride), _mm256_extracti128_si256(hi, 1));
    }
}

// 16 rows x 8 byte pairs: each target row gets its 16 pairs in one store.
LOTUS_AVX2 void PairsBlock(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                           std::ptrdiff_t targetStride) {
  __m256i r[8];
  LoadRowPairs(source, sourceStride, r);
  InterleaveTwice<16>(r);
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h)
#pragma GCC unroll 2
    for (int q = 0; q < 2; ++q) {
      const int c = 4 * h + 2 * q;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + c * targetStride),
                          _mm256_unpacklo_epi64(r[h * 4 + q * 2], r[h * 4 + q * 2 + 1]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + (c + 1) * targetStride),
                          _mm256_unpackhi_epi64(r[h * 4 + q * 2], r[h * 4 + q * 2 + 1]));
    }
}

// Rows ahead of the block whose cache lines are asked for: down a column no prefetcher guesses the next
// line (each row is another page), and two blocks ahead the lines come in time for a strip of 64
// columns. Measured on 1080 x 1920 frames, it takes an eighth off a quarter turn; further ahead or
// nearer is slower.
constexpr int kPrefetchRows = 32;

// The 16 rows of a block to come: the first and last byte of each row's part, which lie in one or two
// cache lines.
inline void Prefetch(const std::uint8_t* rows, std::ptrdiff_t stride, int bytes) {
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* row = rows + i * stride;
    _mm_prefetch(reinterpret_cast<const char*>(row), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + bytes - 1), _MM_HINT_T0);
  }
}

template <int Bytes>
__attribute__((target("avx2"))) void TransposeWide(const std::uint8_t* source, std::ptrdiff_t sourceStride,
                                                   std::uint8_t* target, std::ptrdiff_t targetStride, int width,
                                                   int height) {
  constexpr int kColumns = 16 / Bytes;  // a block's columns: 16 bytes of each source row
  int y = 0;
  for (; y + 16 <= height; y += 16) {
    const std::uint8_t* rows = source + y * sourceStride;
    if (y + kPrefetchRows + 16 <= height) Prefetch(rows + kPrefetchRows * sourceStride, sourceStride, width * Bytes);
    std::uint8_t* columns = target + y * Bytes;
    int x = 0;
    for (; x + kColumns <= width; x += kColumns) {
      if constexpr (Bytes == 1) BytesBlock(rows + x, sourceStride, columns + x * targetStride, targetStride);
      else PairsBlock(rows + x * Bytes, sourceStride, columns + x * targetStride, targetStride);
    }
    TransposeElements<Bytes>(rows + x * Bytes, sourceStride, columns + x * targetStride, targetStride, width - x, 16);
  }
  TransposeElements<Bytes>(source + y * sourceStride, sourceStride, target + y * Bytes, targetStride, width, height - y);
}

#undef LOTUS_AVX2

#endif

template <int Bytes>
void Transpose(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
               std::ptrdiff_t targetStride, int width, int height) {
#if defined(__x86_64__)
  if (WidePlaneTranspose()) {
    TransposeWide<Bytes>(source, sourceStride, target, targetStride, width, height);
    return;
  }
#endif
  TransposeElements<Bytes>(source, sourceStride, target, targetStride, width, height);
}

}  // namespace

bool WidePlaneTranspose() {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

void TransposeBytes(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                    std::ptrdiff_t targetStride, int width, int height) {
  Transpose<1>(source, sourceStride, target, targetStride, width, height);
}

void TransposePairs(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                    std::ptrdiff_t targetStride, int width, int height) {
  Transpose<2>(source, sourceStride, target, targetStride, width, height);
}

}  // namespace lotus

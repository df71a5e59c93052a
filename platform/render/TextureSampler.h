#pragma once
// Reads a picture at texture coordinates: u across from the left edge, v up from the bottom row, so
// (0, 0) is the corner of pixel (0, 0) — the bottom-left one, in the Picture's bottom-up order.
// Bilinear weights are in 1/256 steps; the same coordinates give the same texel on every machine.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/render/Material.h"

namespace lotus {

// A colour with channels in 0..1. An empty picture (or one whose pixel list does not match its
// size) samples as white, so an unset texture changes nothing; coordinates that are not finite
// sample as 0. Clamp holds coordinates to 0..1; Repeat keeps their fraction, so a whole number is
// the left (or bottom) edge.
Color SampleTexture(const Picture& picture, float u, float v, TextureFilter filter, TextureWrap wrap);

namespace detail {

// Where one coordinate samples: two neighbouring texels and the weight of the second (0..256).
struct TexelSpan {
  int first, second, weight;
};

inline float WrapCoordinate(float t, TextureWrap wrap) {
  if (wrap == TextureWrap::Repeat) {
    t -= std::floor(t);
    return t < 1.0f ? t : 0.0f;  // also catches NaN and infinities (inf − inf)
  }
  return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN fails the first test
}

inline TexelSpan BilinearSpan(float t, int size, TextureWrap wrap) {
  // In 1/256 texel, from the first texel's centre; t in [0, 1] keeps this in [−128, 256·size − 128].
  const float x = WrapCoordinate(t, wrap) * static_cast<float>(size) * 256.0f - 128.0f;
  const int fixed = static_cast<int>(x + 256.0f) - 256;  // floor for x >= −256
  TexelSpan s{fixed >> 8, (fixed >> 8) + 1, fixed & 255};
  if (wrap == TextureWrap::Repeat) {
    if (s.first < 0) s.first += size;
    if (s.second >= size) s.second -= size;
  } else {
    if (s.first < 0) s.first = 0;
    if (s.second > size - 1) s.second = size - 1;
  }
  return s;
}

inline int NearestTexel(float t, int size, TextureWrap wrap) {
  const int i = static_cast<int>(WrapCoordinate(t, wrap) * static_cast<float>(size));
  return i < size ? i : size - 1;
}

inline std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, int wx, int wy) {
  const int top = a * (256 - wx) + b * wx;
  const int bottom = c * (256 - wx) + d * wx;
  return static_cast<std::uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
}

// The four channels of Mix at once, with the same integers: each channel in a 16-bit lane for the
// step across (at most 255 * 256), then in a 32-bit lane for the step up (under 2^25), so no lane
// carries into the next and every channel comes out as Mix gives it.
inline std::uint64_t SpreadChannels(const Color32& c) {
  return static_cast<std::uint64_t>(c.r) | (static_cast<std::uint64_t>(c.g) << 16) |
         (static_cast<std::uint64_t>(c.b) << 32) | (static_cast<std::uint64_t>(c.a) << 48);
}
// The step across of two texels, every channel in its 16-bit lane; then the step up of two such.
[[gnu::always_inline]] inline std::uint64_t MixAcross(const Color32& a, const Color32& b, int wx) {
  return SpreadChannels(a) * static_cast<std::uint64_t>(256 - wx) + SpreadChannels(b) * static_cast<std::uint64_t>(wx);
}
[[gnu::always_inline]] inline Color32 MixUp(std::uint64_t top, std::uint64_t bottom, int wy) {
  const std::uint64_t iy = static_cast<std::uint64_t>(256 - wy), y = static_cast<std::uint64_t>(wy);
  constexpr std::uint64_t kEven = 0x0000FFFF0000FFFFull, kHalf = 0x0000800000008000ull;
  const std::uint64_t rb = (top & kEven) * iy + (bottom & kEven) * y + kHalf;
  const std::uint64_t ga = ((top >> 16) & kEven) * iy + ((bottom >> 16) & kEven) * y + kHalf;
  return {static_cast<std::uint8_t>(rb >> 16), static_cast<std::uint8_t>(ga >> 16), static_cast<std::uint8_t>(rb >> 48),
          static_cast<std::uint8_t>(ga >> 48)};
}
[[gnu::always_inline]] inline Color32 MixTexels(const Color32& a, const Color32& b, const Color32& c, const Color32& d,
                                                int wx, int wy) {
  return MixUp(MixAcross(a, b, wx), MixAcross(c, d, wx), wy);
}

#if defined(__SSE2__)
// MixUp of four columns at once, with the same integers: each channel's two across-mixes (under 2^16)
// less 2^15, so they fit signed 16-bit lanes, times the weights (summing to 256) in pmaddwd's 32-bit
// sums, and the 2^15 · 256 taken off added back with the rounding half. Four pixels' bytes, in order.
[[gnu::always_inline]] inline __m128i MixUpTwo(__m128i top, __m128i bottom, __m128i weights) {
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i t = _mm_xor_si128(top, flip), b = _mm_xor_si128(bottom, flip);
  const __m128i back = _mm_set1_epi32((32768 << 8) + 32768);
  const __m128i first = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), weights), back), 16);
  const __m128i second = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), weights), back), 16);
  return _mm_packs_epi32(first, second);
}
// MixAcross of two columns at once into out[0], out[1]: each channel's products stay under 2^16.
[[gnu::always_inline]] inline void MixAcrossTwo(const Color32& a0, const Color32& b0, int w0, const Color32& a1,
                                                const Color32& b1, int w1, std::uint64_t* out) {
  auto word = [](const Color32& c) {
    int w;
    std::memcpy(&w, &c, sizeof w);
    return _mm_cvtsi32_si128(w);
  };
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(a0), word(a1)), zero);
  const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(b0), word(b1)), zero);
  const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w0)), _mm_set1_epi16(static_cast<short>(w1)));
  const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), w)), _mm_mullo_epi16(b, w));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mixed);
}
[[gnu::always_inline]] inline __m128i MixUpFour(const std::uint64_t* top, const std::uint64_t* bottom, int wy) {
  const __m128i weights = _mm_set1_epi32((wy << 16) | (256 - wy));  // top's weight in the low half
  auto at = [](const std::uint64_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  return _mm_packus_epi16(MixUpTwo(at(top), at(bottom), weights), MixUpTwo(at(top + 2), at(bottom + 2), weights));
}
#endif

// Texels of a picture known to hold width × height pixels, as plain values: the rasteriser keeps
// them in locals, since its byte-sized pixel writes could otherwise alias (and reload) the picture.
struct TexelGrid {
  const Color32* texels;
  int width, height;
  const Color32& at(int x, int y) const {
    return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Inlined: it runs once per textured pixel.
[[gnu::always_inline]] inline Color32 SampleTexel(const TexelGrid& p, float u, float v, TextureFilter filter,
                                                  TextureWrap wrap) {
  if (filter == TextureFilter::Nearest) return p.at(NearestTexel(u, p.width, wrap), NearestTexel(v, p.height, wrap));
  const TexelSpan x = BilinearSpan(u, p.width, wrap);
  const TexelSpan y = BilinearSpan(v, p.height, wrap);
  return MixTexels(p.at(x.first, y.first), p.at(x.second, y.first), p.at(x.first, y.second), p.at(x.second, y.second),
                   x.weight, y.weight);
}

// SampleTexel for a blend, which leaves out a texel of alpha 0 whatever its colour (the glyphs' clear
// margins, a sprite's surround): where the four texels a bilinear sample mixes are all clear, so is
// their mix, and the first of them comes back unmixed.
[[gnu::always_inline]] inline Color32 SampleTexelForBlend(const TexelGrid& p, float u, float v, TextureFilter filter,
                                                          TextureWrap wrap) {
  if (filter == TextureFilter::Nearest) return p.at(NearestTexel(u, p.width, wrap), NearestTexel(v, p.height, wrap));
  const TexelSpan x = BilinearSpan(u, p.width, wrap);
  const TexelSpan y = BilinearSpan(v, p.height, wrap);
  const Color32 &a = p.at(x.first, y.first), &b = p.at(x.second, y.first), &c = p.at(x.first, y.second),
                &d = p.at(x.second, y.second);
  if ((a.a | b.a | c.a | d.a) == 0) return a;
  return MixTexels(a, b, c, d, x.weight, y.weight);
}
// The same from spans worked out already.
[[gnu::always_inline]] inline Color32 MixForBlend(const TexelGrid& p, int x0, int x1, int wx, int y0, int y1, int wy) {
  const Color32 &a = p.at(x0, y0), &b = p.at(x1, y0), &c = p.at(x0, y1), &d = p.at(x1, y1);
  if ((a.a | b.a | c.a | d.a) == 0) return a;
  return MixTexels(a, b, c, d, wx, wy);
}

// The same texel as SampleTexel, for a row of samples that share v: its span (or nearest row) is
// worked out once by the caller with RowOf.
struct TexelRow {
  TexelSpan y;
  int nearest;
};
inline TexelRow RowOf(const TexelGrid& p, float v, TextureFilter filter, TextureWrap wrap) {
  if (filter == TextureFilter::Nearest) return {{0, 0, 0}, NearestTexel(v, p.height, wrap)};
  return {BilinearSpan(v, p.height, wrap), 0};
}
[[gnu::always_inline]] inline Color32 SampleTexelInRow(const TexelGrid& p, float u, const TexelRow& row,
                                                       TextureFilter filter, TextureWrap wrap) {
  if (filter == TextureFilter::Nearest) return p.at(NearestTexel(u, p.width, wrap), row.nearest);
  const TexelSpan x = BilinearSpan(u, p.width, wrap);
  const TexelSpan& y = row.y;
  return MixTexels(p.at(x.first, y.first), p.at(x.second, y.first), p.at(x.first, y.second), p.at(x.second, y.second),
                   x.weight, y.weight);
}

#if defined(__SSE2__)
// BilinearSpan of four clamped coordinates, in its own float operations and truncations (its clamps
// are max and min, which take NaN to 0 as its comparisons do); NearestTexel's texels beside them.
struct TexelSpansFour {
  alignas(16) std::int32_t first[4], second[4], weight[4], nearest[4];
};
[[gnu::always_inline]] inline void BilinearSpansFour(__m128 t, int size, TexelSpansFour& out) {
  const __m128 sizes = _mm_set1_ps(static_cast<float>(size));
  const __m128i last = _mm_set1_epi32(size - 1);
  const __m128 c = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(c, sizes), _mm_set1_ps(256.0f)), _mm_set1_ps(128.0f));
  const __m128i fixed = _mm_sub_epi32(_mm_cvttps_epi32(_mm_add_ps(x, _mm_set1_ps(256.0f))), _mm_set1_epi32(256));
  __m128i lo = _mm_srai_epi32(fixed, 8);
  __m128i hi = _mm_add_epi32(lo, _mm_set1_epi32(1));
  lo = _mm_andnot_si128(_mm_srai_epi32(lo, 31), lo);  // below 0: 0
  const __m128i over = _mm_cmpgt_epi32(hi, last);
  hi = _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, hi));
  __m128i nearestTexel = _mm_cvttps_epi32(_mm_mul_ps(c, sizes));
  const __m128i past = _mm_cmpgt_epi32(nearestTexel, last);
  nearestTexel = _mm_or_si128(_mm_and_si128(past, last), _mm_andnot_si128(past, nearestTexel));
  _mm_store_si128(reinterpret_cast<__m128i*>(out.first), lo);
  _mm_store_si128(reinterpret_cast<__m128i*>(out.second), hi);
  _mm_store_si128(reinterpret_cast<__m128i*>(out.weight), _mm_and_si128(fixed, _mm_set1_epi32(255)));
  _mm_store_si128(reinterpret_cast<__m128i*>(out.nearest), nearestTexel);
}
#endif

// For the samples t_k = (u + step · k) · w, k = 0 … n − 1, of a picture `size` texels across: the
// bilinear span and the nearest texel of each, as BilinearSpan and NearestTexel give them. Clamped
// coordinates go four at a time where SSE has them, in those functions' own float operations and
// truncations (their clamps are max and min, which take NaN to 0 as their comparisons do).
inline void SpansAlong(float u, float step, float w, int size, TextureWrap wrap, std::size_t n, TexelSpan* spans,
                       int* nearest) {
  std::size_t k = 0;
#if defined(__SSE2__)
  if (wrap == TextureWrap::Clamp) {
    const __m128 us = _mm_set1_ps(u), steps = _mm_set1_ps(step), ws = _mm_set1_ps(w);
    __m128i index = _mm_setr_epi32(0, 1, 2, 3);
    TexelSpansFour four;
    for (; k + 4 <= n; k += 4, index = _mm_add_epi32(index, _mm_set1_epi32(4))) {
      BilinearSpansFour(_mm_mul_ps(_mm_add_ps(us, _mm_mul_ps(steps, _mm_cvtepi32_ps(index))), ws), size, four);
      for (std::size_t j = 0; j < 4; ++j) {
        spans[k + j] = {four.first[j], four.second[j], four.weight[j]};
        nearest[k + j] = four.nearest[j];
      }
    }
  }
#endif
  for (; k < n; ++k) {
    const float t = (u + step * static_cast<float>(k)) * w;
    spans[k] = BilinearSpan(t, size, wrap);
    nearest[k] = NearestTexel(t, size, wrap);
  }
}

inline bool Sampleable(const Picture& p) {
  return !p.empty() && p.pixels.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
}

}  // namespace detail
}  // namespace lotus

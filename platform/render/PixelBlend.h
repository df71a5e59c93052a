#pragma once
// The rasteriser's conversions between bytes and unit colours, and its source-over blend of one pixel
// (rgb = src·a + dst·(1 − a), alpha = a + dst·(1 − a)), each channel rounded to a byte as ToByte does.
// Where SSE is there the four channels are blended at once in the very float operations of the scalar
// form (no fused multiply-add on that target), so both give the same bytes; tests hold them together.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/core/Color.h"

namespace lotus::detail {

// Saturating, and NaN becomes 0 (it fails the first test); compiles to min/max, not branches.
inline std::uint8_t ToByte(float c) {
  c = c > 0.0f ? c : 0.0f;
  c = c < 1.0f ? c : 1.0f;
  return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

// Byte i as a unit colour: i / 255, correctly rounded.
inline const std::array<float, 256>& UnitBytes() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  return table;
}

inline void BlendScalar(Color32& dst, const Color& src) {
  const auto& unit = UnitBytes();
  const float a = src.a;
  const float keep = 1.0f - a;
  dst = {ToByte(src.r * a + unit[dst.r] * keep), ToByte(src.g * a + unit[dst.g] * keep),
         ToByte(src.b * a + unit[dst.b] * keep), ToByte(a + unit[dst.a] * keep)};
}

#if defined(__SSE2__)
// The destination's bytes divided by 255 (a correctly rounded division, as the table's), the products
// and sums lane by lane, then ToByte's max, min, scale and truncation; the alpha lane multiplies a by 1,
// which is a exactly.
[[gnu::always_inline]] inline void BlendSse(Color32& dst, const Color& src) {
  std::uint32_t bytes;
  std::memcpy(&bytes, &dst, sizeof bytes);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide =
      _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero);
  const __m128 under = _mm_div_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(255.0f));
  const float a = src.a;
  const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_setr_ps(src.r, src.g, src.b, a), _mm_setr_ps(a, a, a, 1.0f)),
                                  _mm_mul_ps(under, _mm_set1_ps(1.0f - a)));
  const __m128 unit = _mm_min_ps(_mm_max_ps(mixed, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128i out = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(unit, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(out, zero), zero);
  bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(static_cast<void*>(&dst), &bytes, sizeof bytes);
}

// Four texels over four pixels as the blit puts an untinted texel: a clear one leaves the pixel, an
// opaque one is stored as it is, the rest are blended as BlendSse blends them, with the texel's
// channels divided by 255 here (as correctly rounded as the table's). The pixels' bytes, in order;
// `clear` gets the count of clear texels.
[[gnu::always_inline]] inline __m128i BlendTexelsSse(__m128i texels, __m128i dst, int& clear) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 k255 = _mm_set1_ps(255.0f), one = _mm_set1_ps(1.0f);
  const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)), alphaOne = _mm_setr_ps(0, 0, 0, 1.0f);
  auto pixel = [&](__m128i t32, __m128i d32) {
    const __m128 src = _mm_div_ps(_mm_cvtepi32_ps(t32), k255);
    const __m128 a = _mm_shuffle_ps(src, src, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 under = _mm_div_ps(_mm_cvtepi32_ps(d32), k255);
    const __m128 mixed = _mm_add_ps(_mm_mul_ps(src, _mm_or_ps(_mm_and_ps(a, rgb), alphaOne)),
                                    _mm_mul_ps(under, _mm_sub_ps(one, a)));
    const __m128 unit = _mm_min_ps(_mm_max_ps(mixed, _mm_setzero_ps()), one);
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(unit, k255), _mm_set1_ps(0.5f)));
  };
  const __m128i tLo = _mm_unpacklo_epi8(texels, zero), tHi = _mm_unpackhi_epi8(texels, zero);
  const __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
  const __m128i first = _mm_packs_epi32(pixel(_mm_unpacklo_epi16(tLo, zero), _mm_unpacklo_epi16(dLo, zero)),
                                        pixel(_mm_unpackhi_epi16(tLo, zero), _mm_unpackhi_epi16(dLo, zero)));
  const __m128i second = _mm_packs_epi32(pixel(_mm_unpacklo_epi16(tHi, zero), _mm_unpacklo_epi16(dHi, zero)),
                                         pixel(_mm_unpackhi_epi16(tHi, zero), _mm_unpackhi_epi16(dHi, zero)));
  const __m128i blended = _mm_packus_epi16(first, second);
  const __m128i alpha = _mm_srli_epi32(texels, 24);  // byte 3 of each pixel's word (x86 is little-endian)
  const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)), none = _mm_cmpeq_epi32(alpha, zero);
  const int noneBits = _mm_movemask_ps(_mm_castsi128_ps(none));
  clear = (noneBits & 1) + ((noneBits >> 1) & 1) + ((noneBits >> 2) & 1) + (noneBits >> 3);
  const __m128i mixedLanes = _mm_andnot_si128(_mm_or_si128(opaque, none), blended);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(opaque, texels), _mm_and_si128(none, dst)), mixedLanes);
}
#endif

[[gnu::always_inline]] inline void Blend(Color32& dst, const Color& src) {
#if defined(__SSE2__)
  BlendSse(dst, src);
#else
  BlendScalar(dst, src);
#endif
}

// One channel of a flat source blended over every byte d, as an integer line: (d · m + c) >> 22.
// The blend of a fixed source is a line in d rounded to a byte, so a line of 22 fractional bits
// gives the same bytes for almost every source; Fit finds one for a channel's 256 results, exactly
// or not at all (then the results are looked up), near the slope `keep` (the blend's 1 − alpha).
// 255 · m + c stays below 2^31, and m below 2^22, so SSE2's signed 16-bit multiply-adds carry it as
// m = 128 · high + low over (d · 128, d).
struct ByteLine {
  static constexpr int kShift = 22;
  std::int32_t m = 0, c = 0;

  int At(int d) const { return static_cast<int>((static_cast<std::int64_t>(d) * m + c) >> kShift); }

  static bool Fit(const std::uint8_t (&out)[256], float keep, ByteLine& line) {
    constexpr std::int64_t kOne = std::int64_t{1} << kShift;
    if (!(keep >= 0.0f && keep < 1.0f)) return false;
    // The blend's own slope, then its neighbours; each slope's offsets that hold every byte form an
    // interval, which is empty or gives the line.
    const auto slope = static_cast<std::int64_t>(std::llround(static_cast<double>(keep) * kOne));
    for (std::int64_t nudge = 0; nudge <= 24; ++nudge)
      for (const std::int64_t m : {slope - nudge, slope + nudge}) {
        if (m < 0 || m >= kOne) continue;
        std::int64_t lo = 0, hi = std::int64_t{1} << 31;
        for (std::int64_t d = 0; d < 256 && lo <= hi; ++d) {
          lo = std::max(lo, out[d] * kOne - d * m);
          hi = std::min(hi, out[d] * kOne + kOne - 1 - d * m);
        }
        if (lo > hi || 255 * m + lo >= (std::int64_t{1} << 31)) continue;
        line = {static_cast<std::int32_t>(m), static_cast<std::int32_t>(lo)};
        return true;
      }
    return false;
  }
};

#if defined(__SSE2__)
// Four pixels' bytes through one ByteLine per channel: `weights` holds each channel's (m >> 7,
// m & 127) as 16-bit pairs in byte order; `offsets` each channel's c.
[[gnu::always_inline]] inline __m128i ByteLinesFour(__m128i pixels, __m128i weights, __m128i offsets) {
  const __m128i zero = _mm_setzero_si128();
  auto two = [&](__m128i d) {  // two pixels' channels in 16-bit lanes
    const __m128i wide = _mm_slli_epi16(d, 7);
    const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi16(wide, d), weights);
    const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi16(wide, d), weights);
    return _mm_packs_epi32(_mm_srli_epi32(_mm_add_epi32(first, offsets), ByteLine::kShift),
                           _mm_srli_epi32(_mm_add_epi32(second, offsets), ByteLine::kShift));
  };
  return _mm_packus_epi16(two(_mm_unpacklo_epi8(pixels, zero)), two(_mm_unpackhi_epi8(pixels, zero)));
}
#endif

}  // namespace lotus::detail

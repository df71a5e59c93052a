#include "navigation/PolylineBlockReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace lotus {

#if defined(__x86_64__)

namespace {

using Progress = GoogleMapPolylineConverter::Progress;

constexpr std::size_t kBlock = 64;
// A point's bits are read eight characters at a time from anywhere in a block.
constexpr std::size_t kReadAhead = kBlock + 8;
constexpr std::uint64_t kBytes = 0x0101010101010101ull;

// Bit i is set where character i ends a value ('?'..'^'), up to the first character outside the
// format; nothing from there on counts.
std::uint64_t ValueEnds(const char* p) {
  std::uint64_t ends = 0, outside = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // The bytes compare as signed, so 128..255 fail the first test.
    const __m128i in = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(62)), _mm_cmplt_epi8(c, _mm_set1_epi8(127)));
    const __m128i last = _mm_and_si128(in, _mm_cmplt_epi8(c, _mm_set1_epi8(95)));
    ends |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(last))) << (16 * k);
    outside |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in)) ^ 0xffffu) << (16 * k);
  }
  return ends & ((outside & (0 - outside)) - 1);
}

// The five-bit groups of the n (at most 8) characters at p, in order. c - 63 and c + 1 agree in their
// low five bits, and c + 1 carries out of no character in the format; a carry out of a character
// beyond the n only disturbs characters further on.
[[gnu::target("bmi,bmi2")]] std::uint64_t Bits(const char* p, unsigned n) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return _bzhi_u64(_pext_u64(w + kBytes, 0x1f * kBytes), 5 * n);
}

// The sums divided by 1e5, rounded exactly as the division rounds them: a product with the rounded
// reciprocal is within an ulp, its remainder is exact in a fused multiply-add, and one correction
// step with the reciprocal then gives the correctly rounded quotient (Markstein).
[[gnu::target("fma")]] Location Degrees(std::uint64_t lat, std::uint64_t lng) {
  const __m128d n = _mm_set_pd(static_cast<double>(static_cast<std::int64_t>(lng)),
                               static_cast<double>(static_cast<std::int64_t>(lat)));
  const __m128d divisor = _mm_set1_pd(100000.0), reciprocal = _mm_set1_pd(1e-5);
  const __m128d q = _mm_mul_pd(n, reciprocal);
  const __m128d remainder = _mm_fnmadd_pd(q, divisor, n);
  alignas(16) double out[2];
  _mm_store_pd(out, _mm_fmadd_pd(remainder, reciprocal, q));
  return {out[0], out[1]};
}

// Appends the points of the block at `at` and moves `at` past them. False where the block holds no
// whole point or a value is too long: the lazy decoder goes on from there.
[[gnu::target("bmi,bmi2,fma")]] bool ReadBlock(const char* text, Progress& at, std::vector<Location>& out) {
  const char* const block = text + at.offset;
  // Local, so that they stay in registers through the loop.
  std::uint64_t lat = at.lat, lng = at.lng;
  unsigned start = 0;
  bool clean = true;
  for (std::uint64_t ends = ValueEnds(block); ends & (ends - 1);) {
    const unsigned latEnd = static_cast<unsigned>(std::countr_zero(ends));
    ends &= ends - 1;
    const unsigned lngEnd = static_cast<unsigned>(std::countr_zero(ends));
    ends &= ends - 1;
    const unsigned latChars = latEnd + 1 - start, chars = lngEnd + 1 - start;
    std::uint64_t latBits, lngBits;
    if (chars <= 8) [[likely]] {
      const std::uint64_t x = Bits(block + start, chars);
      latBits = _bzhi_u64(x, 5 * latChars);
      lngBits = x >> (5 * latChars);
    } else {
      const unsigned lngChars = chars - latChars;
      if (latChars > GoogleMapPolylineConverter::kLongestValue ||
          lngChars > GoogleMapPolylineConverter::kLongestValue) {
        clean = false;
        break;
      }
      latBits = Bits(block + start, latChars);
      lngBits = Bits(block + latEnd + 1, lngChars);
    }
    lat += GoogleMapPolylineConverter::ZigZag(latBits);
    lng += GoogleMapPolylineConverter::ZigZag(lngBits);
    out.push_back(Degrees(lat, lng));
    start = lngEnd + 1;
  }
  at = {at.offset + start, lat, lng};
  return clean && start != 0;
}

}  // namespace

bool PolylineBlockReader::Usable() {
  static const bool usable = [] {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("bmi") || !__builtin_cpu_supports("bmi2") || !__builtin_cpu_supports("fma"))
      return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__builtin_cpu_is("amd") || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return true;
    const unsigned family = ((eax >> 8) & 0xf) + (((eax >> 8) & 0xf) == 0xf ? (eax >> 20) & 0xff : 0);
    return family >= 0x19;
  }();
  return usable;
}

GoogleMapPolylineConverter::Progress PolylineBlockReader::Read(std::string_view text, std::vector<Location>& out) {
  Progress at;
  while (text.size() - at.offset >= kReadAhead && ReadBlock(text.data(), at, out)) {
  }
  return at;
}

#else

bool PolylineBlockReader::Usable() { return false; }

GoogleMapPolylineConverter::Progress PolylineBlockReader::Read(std::string_view, std::vector<Location>&) {
  return {};
}

#endif

}  // namespace lotus

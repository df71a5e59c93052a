#pragma once
// The directions service's encoded polyline, read lazily: each point is decoded when the consumer asks
// for it, so a caller that stops early never reads (or complains about) the rest of the text.
//
// Lifetime: the range and its iterators hold a std::string_view of the text, never a copy. The caller
// keeps the text alive for as long as it iterates.
//
// Hostile text is harmless: a value is at most 7 characters (35 bits, the format's 32-bit range with
// room to spare), so the shifts stay in range, and the running sums are unsigned, so even text long
// enough to overflow them only wraps. Decoding stops, keeping the points before it, at a character
// outside '?'..'~', at a value longer than 7 characters and at text that ends inside a point; each of
// these writes one log line with the offset.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ranges>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lotus {

struct Location {
  double lat = 0;
  double lng = 0;

  friend bool operator==(const Location&, const Location&) = default;
};

class GoogleMapPolylineConverter {
 public:
  class Iterator;
  class Range;

  static Range Decode(std::string_view polylineString);
  // For the consumer that takes every point at once, into a vector reserved once for the most points
  // the text can hold. The same points and the same log line as Decode: where the processor gathers
  // bits quickly, clean stretches of text are read 64 characters at a time, and the lazy decoder
  // takes over wherever that reading stops.
  static std::vector<Location> DecodeAll(std::string_view polylineString);

  // Characters of the longest value read: 35 bits, more than the format's 32.
  static constexpr std::size_t kLongestValue = 7;

  // Where a reading stopped: the offset of the next point and the running sums before it.
  struct Progress {
    std::size_t offset = 0;
    std::uint64_t lat = 0;
    std::uint64_t lng = 0;
  };

  // The format's sign coding: the lowest bit says the rest is the complement.
  static std::uint64_t ZigZag(std::uint64_t r) { return (r >> 1) ^ (0 - (r & 1)); }
};

class GoogleMapPolylineConverter::Iterator {
 public:
  using value_type = Location;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::input_iterator_tag;

  Iterator() = default;
  explicit Iterator(std::string_view text) : Iterator(text, Progress{}) {}

  // A step only notes that the next point is wanted; it is decoded when it is looked at or compared
  // with the end, so `views::take(1)` never touches the second point. The point is handed out by
  // value: a reference into the iterator would let its address escape into the consumer's calls and
  // keep the decoder's state out of registers.
  Location operator*() const {
    Settle();
    return current_;
  }
  Iterator& operator++() {
    Settle();
    pending_ = true;
    return *this;
  }
  void operator++(int) { ++*this; }

  friend bool operator==(const Iterator& it, std::default_sentinel_t) {
    it.Settle();
    return it.done_;
  }

 private:
  friend class GoogleMapPolylineConverter;

  // Goes on from a point inside the text; log lines still count offsets from its start.
  Iterator(std::string_view text, Progress from)
      : begin_(text.data()),
        pos_(text.data() + from.offset),
        end_(text.data() + text.size()),
        lastWord_(text.size() >= 8 ? reinterpret_cast<std::uintptr_t>(end_ - 8) : 0),
        lat_(from.lat),
        lng_(from.lng),
        pending_(true),
        done_(false) {}

  // The two values of a point, still zig-zag coded, and the characters they took; a length of 0
  // means no point could be read here.
  struct PointBits {
    std::uint64_t lat = 0;
    std::uint64_t lng = 0;
    std::size_t length = 0;
  };

  static constexpr std::uint64_t kBytes = 0x0101010101010101ull;
  static constexpr std::uint64_t kHigh = 0x80 * kBytes;

  // Subtracting 63 from every byte leaves 0..63 for a character in the format; anything else sets
  // bit 6 or 7 of its byte (a borrow only disturbs the bytes above an offending one).
  static std::uint64_t Outside(std::uint64_t v) { return (v | (v << 1)) & kHigh; }
  // The low five bits of each byte, side by side. With SSE2 (every x86-64) the multiply-adds do it on
  // the vector side, leaving the integer units to the next point's length.
  static std::uint64_t Pack(std::uint64_t x) {
    x &= 0x1f * kBytes;
#if defined(__SSE2__)
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(x));
    const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i pairs = _mm_madd_epi16(words, _mm_set1_epi32(0x00200001));  // w0 + 32 w1
    const __m128i halves = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(0x04000001));
    const auto q = static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves));
    return (q & 0xfffff) | ((q >> 32) << 20);
#else
    x = (x & 0x001f001f001f001full) | ((x >> 3) & 0x03e003e003e003e0ull);
    x = (x & 0x000003ff000003ffull) | ((x >> 6) & 0x000ffc00000ffc00ull);
    return (x & 0xfffffull) | ((x >> 12) & 0xfffff00000ull);
#endif
  }
  // The common case: a whole point in the eight characters at p (a walk's points take two to four).
  // Anything else, including every fault, is left to ReadPointSlowly.
  static PointBits ReadPoint(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    // The length comes straight from the raw characters, so that the next point's read waits on as
    // little as possible: 222 - c has bit 7 set for c < 95, the last character of a value, and
    // borrows nothing for a character in the format; anything outside it fails the check below.
    const std::uint64_t last = (0xde * kBytes - w) & kHigh;
    const std::uint64_t lngEnd = last & (last - 1);
    const std::size_t length = (static_cast<unsigned>(std::countr_zero(lngEnd)) >> 3) + 1;
    const std::uint64_t v = w - 63 * kBytes;
    const std::uint64_t point = lngEnd ^ (lngEnd - 1);
    if (lngEnd == 0 || (Outside(v) & point)) [[unlikely]] return {};
    const std::uint64_t x = Pack(v & point);
    const unsigned latBits = 5 * ((static_cast<unsigned>(std::countr_zero(last)) >> 3) + 1);
    const std::uint64_t lng = x >> latBits;
    return {x - (lng << latBits), lng, length};
  }

  // Values that straddle the word, the end of the text, and the faults, with their log line. Static,
  // so that the iterator's address never leaves the inlined loop.
  [[gnu::cold]] static PointBits ReadPointSlowly(const char* begin, const char* p, const char* end);

  [[gnu::always_inline]] void Settle() const {
    if (!pending_) return;
    pending_ = false;
    PointBits b = reinterpret_cast<std::uintptr_t>(pos_) <= lastWord_ ? ReadPoint(pos_) : PointBits{};
    if (b.length == 0) [[unlikely]] {
      b = ReadPointSlowly(begin_, pos_, end_);
      if (b.length == 0) {
        done_ = true;
        return;
      }
    }
    pos_ += b.length;
    lat_ += ZigZag(b.lat);
    lng_ += ZigZag(b.lng);
    current_.lat = static_cast<double>(static_cast<std::int64_t>(lat_)) / 100000.0;
    current_.lng = static_cast<double>(static_cast<std::int64_t>(lng_)) / 100000.0;
  }

  // Decoding happens inside the const look-ups, so the decoder's state is mutable.
  const char* begin_ = nullptr;
  mutable const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::uintptr_t lastWord_ = 0;  // the last position with eight characters left; 0 if none
  mutable std::uint64_t lat_ = 0;
  mutable std::uint64_t lng_ = 0;
  mutable Location current_;
  mutable bool pending_ = false;
  mutable bool done_ = true;
};

class GoogleMapPolylineConverter::Range : public std::ranges::view_base {
 public:
  Range() = default;
  explicit Range(std::string_view text) : text_(text) {}
  Iterator begin() const { return Iterator(text_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

inline GoogleMapPolylineConverter::Range GoogleMapPolylineConverter::Decode(std::string_view polylineString) {
  return Range(polylineString);
}

}  // namespace lotus

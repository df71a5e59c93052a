#include "navigation/GoogleMapPolylineConverter.h"

#include <algorithm>

#include "navigation/PolylineBlockReader.h"
#include "platform/core/Log.h"

namespace lotus {

namespace {

using Iterator = GoogleMapPolylineConverter::Iterator;
constexpr std::size_t kLongestValue = GoogleMapPolylineConverter::kLongestValue;
constexpr unsigned char kFirstInFormat = 63, kLastInFormat = 126;

struct Value {
  std::uint64_t bits = 0;
  std::size_t length = 0;  // 0 when the value cannot be read
};

// The value at p, which may be the last thing in the text. Only its first kLongestValue characters
// are looked at.
Value ReadValue(const char* p, const char* end) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - p), kLongestValue);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < kFirstInFormat || c > kLastInFormat) return {};
    const std::uint64_t v = c - kFirstInFormat;
    bits |= (v & 0x1f) << (5 * i);
    if (v < 0x20) return {bits, i + 1};
  }
  return {};
}

// Why the value at `at`, in the point at `point`, could not be read: each of its first characters is
// past the end, outside the format or a continuation, and seven continuations make it too long.
void ReportStop(const char* begin, const char* point, const char* at, const char* end) {
  const std::size_t left = static_cast<std::size_t>(end - at);
  for (std::size_t i = 0; i < kLongestValue; ++i) {
    if (i == left) {
      Log::Warning(Cat("Polyline: the text ends inside the point at offset ", point - begin,
                       "; keeping the points before it"));
      return;
    }
    const auto c = static_cast<unsigned char>(at[i]);
    if (c < kFirstInFormat || c > kLastInFormat) {
      Log::Warning(Cat("Polyline: character code ", static_cast<int>(c), " at offset ", at + i - begin,
                       " is not in the encoded polyline format; keeping the points before it"));
      return;
    }
  }
  Log::Warning(Cat("Polyline: the value at offset ", at - begin, " is longer than ", kLongestValue,
                   " characters; keeping the points before it"));
}

}  // namespace

Iterator::PointBits Iterator::ReadPointSlowly(const char* begin, const char* p, const char* end) {
  if (p == end) return {};
  const Value lat = ReadValue(p, end);
  const Value lng = lat.length ? ReadValue(p + lat.length, end) : Value{};
  if (lng.length == 0) {
    ReportStop(begin, p, p + lat.length, end);
    return {};
  }
  return {lat.bits, lng.bits, lat.length + lng.length};
}

std::vector<Location> GoogleMapPolylineConverter::DecodeAll(std::string_view polylineString) {
  std::vector<Location> out;
  // Every point takes at least two characters, so this is the only allocation.
  out.reserve(polylineString.size() / 2);
  const Progress from = PolylineBlockReader::Usable() ? PolylineBlockReader::Read(polylineString, out) : Progress{};
  for (Iterator it(polylineString, from); it != std::default_sentinel; ++it) out.push_back(*it);
  return out;
}

}  // namespace lotus

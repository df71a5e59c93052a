/*
 * Encodes a list of points as one printable text, each coordinate as a signed difference.
 */
#include "tools/site/PolylineEncoder.h"

#include <cmath>
#include <cstdint>

namespace lotus::site {

namespace {

std::int64_t Scaled(double degrees) { return std::llround(degrees * 1e5); }

void AppendValue(std::int64_t delta, std::string& out) {
  // Unsigned arithmetic: shifting a negative signed value is not portable.
  std::uint64_t v = static_cast<std::uint64_t>(delta) << 1;
  // Inverting leaves the sign in the lowest bit: 1 becomes 2 and is written "A", -1 becomes 1 and
  // is written "@".
  if (delta < 0) v = ~v;
  while (v >= 0x20) {
    out.push_back(static_cast<char>((0x20 | (v & 0x1f)) + 63));
    v >>= 5;
  }
  out.push_back(static_cast<char>(v + 63));
}

}  // namespace

std::string EncodePolyline(const std::vector<LatLng>& points) {
  std::string out;
  std::int64_t lastLat = 0, lastLng = 0;
  for (const LatLng& p : points) {
    // Differences are taken between rounded values, so rounding errors do not add up along the
    // path.
    const std::int64_t lat = Scaled(p.lat), lng = Scaled(p.lng);
    AppendValue(lat - lastLat, out);
    AppendValue(lng - lastLng, out);
    lastLat = lat;
    lastLng = lng;
  }
  return out;
}

}  // namespace lotus::site

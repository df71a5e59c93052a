// The polyline decoder two ways: the bulk reading (64 characters at a time where the processor has
// the instructions for it) and the lazy, portable iterator must give the same points and the same
// log line for every text. The same bytes, read as points, must come back from the site service's
// encoder through the decoder unchanged.
#include <cstring>
#include <string>
#include <vector>

#include "navigation/GoogleMapPolylineConverter.h"
#include "navigation/PolylineBlockReader.h"
#include "support/FuzzInput.h"
#include "tools/site/PolylineEncoder.h"

using namespace lotus;
using lotus::fuzz::Broken;

namespace {

struct Decoded {
  std::vector<Location> points;
  std::string log;
};

template <typename Decode>
Decoded Capture(Decode decode) {
  Decoded d;
  Log::Sink previous = Log::SetSink([&d](LogLevel, std::string_view line) { d.log.append(line).push_back('\n'); });
  d.points = decode();
  Log::SetSink(std::move(previous));
  return d;
}

bool Same(const std::vector<Location>& a, const std::vector<Location>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// Points on the format's 1e-5 grid anywhere on the globe, four bytes a coordinate.
void CheckRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::vector<site::LatLng> points;
  std::vector<Location> expected;
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    std::uint32_t a, b;
    std::memcpy(&a, data + at, 4);
    std::memcpy(&b, data + at + 4, 4);
    const double lat = static_cast<double>(static_cast<std::int64_t>(a % 18000001u) - 9000000) / 100000.0;
    const double lng = static_cast<double>(static_cast<std::int64_t>(b % 36000001u) - 18000000) / 100000.0;
    points.push_back({lat, lng});
    expected.push_back({lat, lng});
  }
  const std::string text = site::EncodePolyline(points);
  if (!Same(GoogleMapPolylineConverter::DecodeAll(text), expected)) Broken("encoded points do not decode back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const std::string_view text = lotus::fuzz::AsText(data, size);
  const Decoded lazy = Capture([&] {
    std::vector<Location> out;
    for (const Location& l : GoogleMapPolylineConverter::Decode(text)) out.push_back(l);
    return out;
  });
  const Decoded all = Capture([&] { return GoogleMapPolylineConverter::DecodeAll(text); });
  if (!Same(lazy.points, all.points)) Broken("DecodeAll and the lazy decoder disagree on the points");
  if (lazy.log != all.log) Broken("DecodeAll and the lazy decoder log differently", all.log);
  // Every point takes at least two characters.
  if (all.points.size() > size / 2) Broken("more points than the text can hold");
  if (PolylineBlockReader::Usable()) {
    std::vector<Location> block;
    const auto progress = PolylineBlockReader::Read(text, block);
    if (progress.offset > size) Broken("the block reader stopped past the end");
    if (block.size() > lazy.points.size() || !Same(block, {lazy.points.begin(), lazy.points.begin() + block.size()}))
      Broken("the block reader's points are not the lazy decoder's first ones");
  }
  CheckRoundTrip(data, size);
  return 0;
}

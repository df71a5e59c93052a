// Decoding a walking route of a million points: DecodeAll (the block reader where the processor has
// it, labelled so), the lazy range into a vector reserved once outside the timing, and the textbook
// character loop beside them.
// With LOTUS_POLYLINE_TEXT naming a file, the text is written there first, so that another decoder
// (bench/polyline-reference.sh) can be timed on exactly the same input.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "navigation/GoogleMapPolylineConverter.h"
#include "navigation/PolylineBlockReader.h"
#include "tools/site/PolylineEncoder.h"

namespace lotus {
namespace {

constexpr int kPoints = 1'000'000;

// A walk as a route line draws it: points nine to thirty-six metres apart, turning a little at each, so
// that most values take one or two characters (about 2.7 a point).
std::vector<site::LatLng> Walk() {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> stride(9.0, 36.0), turn(-0.3, 0.3);
  constexpr double kMetresPerDegree = 111'195.0;
  site::LatLng p{22.3193, 114.1694};
  double heading = 0;
  std::vector<site::LatLng> out;
  out.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    heading += turn(rng);
    const double step = stride(rng);
    p.lat += step * std::cos(heading) / kMetresPerDegree;
    p.lng += step * std::sin(heading) / (kMetresPerDegree * std::cos(p.lat * M_PI / 180));
    out.push_back(p);
  }
  return out;
}

const std::string& WalkText() {
  static const std::string text = site::EncodePolyline(Walk());
  return text;
}

const bool kTextWritten = [] {
  if (const char* path = std::getenv("LOTUS_POLYLINE_TEXT"))
    std::ofstream(path, std::ios::binary) << WalkText();
  return true;
}();

void Count(benchmark::State& state, std::size_t decoded) {
  if (decoded != kPoints) state.SkipWithError("the walk did not decode to all its points");
  const auto chars = static_cast<std::int64_t>(WalkText().size());
  state.SetBytesProcessed(state.iterations() * chars);
  state.counters["points"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                                benchmark::Counter::kIsRate);
  state.counters["chars_per_point"] = static_cast<double>(chars) / kPoints;
}

void BM_DecodeAll(benchmark::State& state) {
  const std::string& text = WalkText();
  std::size_t n = 0;
  for (auto _ : state) {
    std::vector<Location> points = GoogleMapPolylineConverter::DecodeAll(text);
    n = points.size();
    benchmark::DoNotOptimize(points.data());
  }
  Count(state, n);
  state.SetLabel(PolylineBlockReader::Usable() ? "block reader" : "lazy range only");
}
BENCHMARK(BM_DecodeAll)->Unit(benchmark::kMillisecond);

void BM_LazyRangeIntoReserved(benchmark::State& state) {
  const std::string& text = WalkText();
  std::vector<Location> points;
  points.reserve(kPoints);
  for (auto _ : state) {
    points.clear();
    for (const Location l : GoogleMapPolylineConverter::Decode(text)) points.push_back(l);
    benchmark::DoNotOptimize(points.data());
  }
  Count(state, points.size());
}
BENCHMARK(BM_LazyRangeIntoReserved)->Unit(benchmark::kMillisecond);

// The published algorithm character by character, with no checks beyond the end of the text: the
// speed the word-at-a-time reading is measured against.
void PlainLoop(std::string_view s, std::vector<Location>& out) {
  std::size_t i = 0;
  std::int64_t lat = 0, lng = 0;
  const auto value = [&](bool& complete) {
    std::uint64_t result = 0;
    int shift = 0, b = 0;
    do {
      b = s[i++] - 63;
      result |= static_cast<std::uint64_t>(b & 0x1f) << shift;
      shift += 5;
    } while (b >= 0x20 && i < s.size());
    complete = b < 0x20;
    return static_cast<std::int64_t>((result >> 1) ^ (0 - (result & 1)));
  };
  while (i < s.size()) {
    bool complete = false;
    const std::int64_t dlat = value(complete);
    if (i == s.size()) break;
    const std::int64_t dlng = value(complete);
    if (!complete) break;
    lat += dlat;
    lng += dlng;
    out.push_back({static_cast<double>(lat) / 100000.0, static_cast<double>(lng) / 100000.0});
  }
}

void BM_PlainLoopIntoReserved(benchmark::State& state) {
  const std::string& text = WalkText();
  std::vector<Location> points;
  points.reserve(kPoints);
  for (auto _ : state) {
    points.clear();
    PlainLoop(text, points);
    benchmark::DoNotOptimize(points.data());
  }
  Count(state, points.size());
}
BENCHMARK(BM_PlainLoopIntoReserved)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

// One pass of the colour-share picture detector over the middle of a 1080 x 1920 screen (780 x 1520
// once the bands are left out), as CustomImageTracker runs it every half second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ar/ColorShareDetection.h"
#include "platform/core/Random.h"
#include "platform/media/Picture.h"

namespace lotus {
namespace {

// Seeded noise: the class tests see every mix of channels, as a camera picture gives them.
Picture NoisyCapture(int width, int height) {
  Picture p(width, height);
  Random random(0x5EED);
  for (Color32& c : p.pixels) {
    const std::uint32_t v = random.NextU32();
    c = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16), 255};
  }
  return p;
}

void BM_DetectionPass(benchmark::State& state) {
  const Picture capture = NoisyCapture(780, 1520);
  const ColorShares reference{0.2f, 0.1f, 0.3f};
  for (auto _ : state) {
    const ColorCounts counts = CountCameraSamples(capture);
    bool inView = PictureInView(counts, reference);
    benchmark::DoNotOptimize(inView);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ColorSampleCount(capture)));
}
BENCHMARK(BM_DetectionPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

// Bilinear resizing as the module uses it: a large cover down to a thumbnail, a small picture up to
// the screen's width.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/core/Random.h"
#include "platform/media/Picture.h"
#include "platform/media/Resize.h"

namespace lotus {
namespace {

Picture Noise(int width, int height) {
  Picture p(width, height);
  Random random(11);
  for (Color32& c : p.pixels) {
    const std::uint32_t v = random.NextU32();
    c = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
         static_cast<std::uint8_t>(v >> 24)};
  }
  return p;
}

void BM_ResizeBilinear(benchmark::State& state) {
  const Picture source = Noise(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  const int target = static_cast<int>(state.range(1));
  for (auto _ : state) {
    Picture out = ResizeBilinear(source, target, target);
    benchmark::DoNotOptimize(out.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(target) * target);
}
BENCHMARK(BM_ResizeBilinear)
    ->ArgNames({"from", "to"})
    ->Args({2048, 256})
    ->Args({100, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

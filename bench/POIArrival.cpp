// A POI list arriving in the running navigation scene: the scene opens against the demo site service
// with N POIs in the current area, and every frame from the request until the labels are made and the
// layout has run for three seconds is timed. Reported: the slowest frame and the sum of all frames
// (the waits for the network and for work off the module's thread left out), one run each, in wall
// time and in the module thread's CPU time ("_cpu": what the frame itself costs, whatever else the
// machine is doing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "bench/NavigationBenchScene.h"

namespace lotus {
namespace {

void BM_POIArrival(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<double> frames, cpu;
  for (auto _ : state) {
    frames.clear();
    cpu.clear();
    NavigationBenchScene scene(count, &frames, &cpu);
    if (!scene.loaded()) state.SkipWithError("the scene did not load");
  }
  state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()) * 1e3;
  state.counters["all_frames_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0) * 1e3;
  state.counters["worst_frame_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()) * 1e3;
  state.counters["all_frames_cpu_ms"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) * 1e3;
  state.counters["frames"] = static_cast<double>(frames.size());
}
// Forty POIs, each with its own cover of 8000 x 2000 pixels: the covers arrive, are decoded and shown on
// the labels and the card. The same counters as above.
void BM_CoverArrival(benchmark::State& state) {
  std::vector<double> frames, cpu;
  for (auto _ : state) {
    frames.clear();
    cpu.clear();
    NavigationBenchScene scene(40, &frames, &cpu, {40, 8000, 2000});
    if (!scene.loaded()) state.SkipWithError("the scene did not load");
  }
  state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()) * 1e3;
  state.counters["worst_frame_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()) * 1e3;
  state.counters["all_frames_cpu_ms"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) * 1e3;
}
BENCHMARK(BM_CoverArrival)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_POIArrival)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

// Cost of a frame as the number of components with a per-frame hook grows, beside 1,000 running
// timed sequences.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

// The hook does one addition, so the measured time is mostly the engine's own cost of reaching
// each component.
struct Spinner : Behaviour<Spinner> {
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

struct Waiter : Behaviour<Waiter> {
  int resumes = 0;
  // Never finishes: each resume counts once and suspends until the next frame, so the load stays
  // constant for the whole run.
  Sequence Loop() {
    while (true) {
      ++resumes;
      co_await next_frame();
    }
  }
};

void BM_FrameWithUpdateHooks(benchmark::State& state) {
  Engine engine;
  const int hooks = static_cast<int>(state.range(0));
  for (int i = 0; i < hooks; ++i) engine.CreateObject("o")->AddComponent<Spinner>();
  // One untimed frame first, so that work done only on a first frame stays out of the figure.
  engine.Frame(1.0 / 30);
  for (auto _ : state) engine.Frame(1.0 / 30);
  // Inverted rate: elapsed seconds divided by iterations times hooks. 1,000 frames of 100 hooks in
  // 1 ms give 1e-8, or 10 ns a hook.
  state.counters["ns_per_hook"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * hooks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdateHooks)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithHooksAndSequences(benchmark::State& state) {
  Engine engine;
  const int hooks = static_cast<int>(state.range(0));
  for (int i = 0; i < hooks; ++i) engine.CreateObject("o")->AddComponent<Spinner>();
  // The sequence count stays fixed while the hooks vary, so the difference from
  // BM_FrameWithUpdateHooks at the same argument is the cost of the waiters.
  for (int i = 0; i < 1000; ++i) {
    auto* w = engine.CreateObject("w")->AddComponent<Waiter>();
    w->StartSequence(w->Loop());
  }
  engine.Frame(1.0 / 30);
  for (auto _ : state) engine.Frame(1.0 / 30);
}
BENCHMARK(BM_FrameWithHooksAndSequences)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace lotus

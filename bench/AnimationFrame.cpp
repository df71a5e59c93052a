// Cost of a frame with many animating labels: each has an Animator playing a looping two-key clip
// (its local position), at a speed drawn from [0.15, 0.35] as the labels do. Beside it, the same
// number of looping move tweens, and an empty frame for the baseline.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace lotus {
namespace {

constexpr double kFrame = 1.0 / 30;

std::shared_ptr<const AnimatorController> LabelController() {
  AnimationClip clip;
  clip.duration = 1.0f;
  clip.loop = true;
  clip.localPosition = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0.2f, 0}}};
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("show", true);
  c->AddState("Float", std::move(clip));
  return c;
}

void Report(benchmark::State& state, int count) {
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithAnimators(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  const auto controller = LabelController();
  for (int i = 0; i < count; ++i) {
    auto* animator = engine.CreateObject("Label")->AddComponent<Animator>();
    animator->controller = controller;
    animator->speed = RandomRange(0.15f, 0.35f);
  }
  engine.Frame(kFrame);
  for (auto _ : state) engine.Frame(kFrame);
  Report(state, count);
}
BENCHMARK(BM_FrameWithAnimators)->Arg(1000);

void BM_FrameWithTweens(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i)
    Tweens::LocalMove(*engine.CreateObject("Marker"), {0, 1, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
  engine.Frame(kFrame);
  for (auto _ : state) engine.Frame(kFrame);
  Report(state, count);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000);

}  // namespace
}  // namespace lotus

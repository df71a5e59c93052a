// Turning a 1080 x 1920 screen photo, beside a plain copy of the same bytes (the floor) and libyuv's
// ARGBRotate (the baseline). Every variant writes into a target allocated once, as a camera loop would.
// Each turn also reports x_copy: its time over the copy's, both timed in turn inside that benchmark's
// own run (medians of 15 alternating rounds, in the thread's processor time), so the ratio holds on a
// busy machine where the absolute figures drift between runs.
#include <benchmark/benchmark.h>
#include <libyuv/rotate_argb.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Random.h"
#include "platform/media/Picture.h"
#include "platform/media/Rotate.h"

namespace lotus {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

const Picture& Source() {
  static const Picture source = [] {
    Picture p(kWidth, kHeight);
    Random random(7);
    for (Color32& c : p.pixels) {
      const std::uint32_t v = random.NextU32();
      c = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16), 255};
    }
    return p;
  }();
  return source;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight * 4);
}

void CopyOnce(Picture& target) {
  std::memcpy(target.pixels.data(), Source().pixels.data(), Source().pixels.size() * sizeof(Color32));
  benchmark::ClobberMemory();
}

template <typename F>
void ReportAgainstCopy(benchmark::State& state, F turnOnce) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  Picture copy(kWidth, kHeight);
  std::vector<double> copyTimes, turnTimes;
  auto timed = [&](auto&& f) {
    const double start = now();
    f();
    return now() - start;
  };
  for (int round = 0; round < 15; ++round) {
    copyTimes.push_back(timed([&] { CopyOnce(copy); }));
    turnTimes.push_back(timed(turnOnce));
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["x_copy"] = median(turnTimes) / median(copyTimes);
}

void BM_Copy(benchmark::State& state) {
  Picture target(kWidth, kHeight);
  for (auto _ : state) CopyOnce(target);
  SetBytes(state);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);

template <void (*Turn)(const Picture&, Picture&)>
void BM_Lotus(benchmark::State& state) {
  Picture target;
  Turn(Source(), target);
  auto turn = [&] {
    Turn(Source(), target);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) turn();
  SetBytes(state);
  ReportAgainstCopy(state, turn);
}
BENCHMARK_TEMPLATE(BM_Lotus, RotateLeftInto)->Name("BM_RotateLeft")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Lotus, RotateRightInto)->Name("BM_RotateRight")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Lotus, RotateHalfInto)->Name("BM_RotateHalf")->Unit(benchmark::kMicrosecond);

// libyuv's turns are defined on top-down memory; the direction does not change the work done.
void BM_Libyuv(benchmark::State& state) {
  const auto mode = static_cast<libyuv::RotationMode>(state.range(0));
  const bool quarter = mode == libyuv::kRotate90 || mode == libyuv::kRotate270;
  const int targetWidth = quarter ? kHeight : kWidth;
  Picture target(targetWidth, quarter ? kWidth : kHeight);
  const auto* src = reinterpret_cast<const std::uint8_t*>(Source().pixels.data());
  auto* dst = reinterpret_cast<std::uint8_t*>(target.pixels.data());
  auto turn = [&] {
    if (libyuv::ARGBRotate(src, kWidth * 4, dst, targetWidth * 4, kWidth, kHeight, mode) != 0)
      state.SkipWithError("ARGBRotate failed");
    benchmark::ClobberMemory();
  };
  for (auto _ : state) turn();
  SetBytes(state);
  ReportAgainstCopy(state, turn);
}
BENCHMARK(BM_Libyuv)->ArgNames({"degrees"})->Arg(90)->Arg(270)->Arg(180)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

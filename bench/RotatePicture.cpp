// Turning a 1080 x 1920 screen photo, beside a plain copy of the same bytes (the floor) and libyuv's
// ARGBRotate (the baseline). Every variant writes into a target allocated once, as a camera loop would.
#include <benchmark/benchmark.h>
#include <libyuv/rotate_argb.h>

#include <cstdint>
#include <cstring>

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

void BM_Copy(benchmark::State& state) {
  Picture target(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(target.pixels.data(), Source().pixels.data(), Source().pixels.size() * sizeof(Color32));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);

template <void (*Turn)(const Picture&, Picture&)>
void BM_Lotus(benchmark::State& state) {
  Picture target;
  Turn(Source(), target);
  for (auto _ : state) {
    Turn(Source(), target);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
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
  for (auto _ : state) {
    if (libyuv::ARGBRotate(src, kWidth * 4, dst, targetWidth * 4, kWidth, kHeight, mode) != 0)
      state.SkipWithError("ARGBRotate failed");
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Libyuv)->ArgNames({"degrees"})->Arg(90)->Arg(270)->Arg(180)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

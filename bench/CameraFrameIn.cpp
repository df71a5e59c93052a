// One phone camera frame in: NV21 at 1080 x 1920 as Camera2 delivers it in portrait (the sensor's
// 1920 x 1080, turned 90 degrees), through the device feed into the engine's upright picture. Beside
// it, libyuv's own NV21 to RGBA conversion of the same frame, with no turn, as the floor, and libyuv's
// own way to the turned picture (its conversion with a rotation), the peer that does the same work.
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/video_common.h>

#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/DeviceFeed.h"

namespace lotus {
namespace {

constexpr int kW = 1920, kH = 1080;  // as the sensor delivers it

std::vector<std::uint8_t> Nv21() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kW) * kH * 3 / 2);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 31 % 251);
  return frame;
}

// Into one buffer (Arg 1), or turn about into two (Arg 2), as a feed must while the engine shows the
// frame before: the second pays the memory traffic of a picture that is not in the cache. `convert`
// returns whether libyuv took the frame.
template <typename Convert>
void IntoBuffers(benchmark::State& state, Convert convert) {
  const std::vector<std::uint8_t> frame = Nv21();
  std::vector<std::vector<std::uint8_t>> rgba(static_cast<std::size_t>(state.range(0)),
                                              std::vector<std::uint8_t>(static_cast<std::size_t>(kW) * kH * 4));
  std::size_t next = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t>& out = rgba[next++ % rgba.size()];
    if (!convert(frame, out)) state.SkipWithError("libyuv refused the frame");
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_CameraFrameFloor(benchmark::State& state) {
  IntoBuffers(state, [](const std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& out) {
    return libyuv::NV21ToABGR(frame.data(), kW, frame.data() + kW * kH, kW, out.data(), kW * 4, kW, kH) == 0;
  });
}
BENCHMARK(BM_CameraFrameFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// libyuv converting and turning the frame itself.
void BM_CameraFrameLibyuvTurned(benchmark::State& state) {
  IntoBuffers(state, [](const std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& out) {
    return libyuv::ConvertToARGB(frame.data(), frame.size(), out.data(), kH * 4, 0, 0, kW, kH, kW, kH,
                                 libyuv::kRotate90, libyuv::FOURCC_NV21) == 0;
  });
}
BENCHMARK(BM_CameraFrameLibyuvTurned)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

CameraImage Nv21Image(const std::vector<std::uint8_t>& frame, int rotation) {
  CameraImage image;
  image.pixels = CameraPixels::Nv21;
  image.width = kW;
  image.height = kH;
  image.plane[0] = frame.data();
  image.plane[1] = frame.data() + kW * kH;
  image.rowStride[0] = image.rowStride[1] = kW;
  image.rotationDegrees = rotation;
  return image;
}

void BM_CameraFrameIn(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = Nv21();
  DeviceFeed feed;  // no engine: the frames wait as the newest, each replacing the one before
  const CameraImage image = Nv21Image(frame, static_cast<int>(state.range(0)));
  std::int64_t at = 0;
  for (auto _ : state)
    if (feed.PushCamera(image, ++at) != FeedError::None) state.SkipWithError("the frame was refused");
}
BENCHMARK(BM_CameraFrameIn)->Arg(90)->Arg(0)->Arg(180)->Arg(270)->Unit(benchmark::kMillisecond);

// The portable conversion alone (libyuv's own turns, what a processor without AVX2 takes for a quarter
// turn), into two pictures in turn as the feed's pool gives them.
void BM_CameraFramePortable(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = Nv21();
  const CameraImage image = Nv21Image(frame, static_cast<int>(state.range(0)));
  Picture pictures[2];
  CameraScratch scratch;
  std::size_t next = 0;
  for (auto _ : state) ConvertCameraImage(image, pictures[next++ % 2], scratch, CameraConversion::Portable);
}
BENCHMARK(BM_CameraFramePortable)->Arg(90)->Arg(0)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

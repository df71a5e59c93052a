// A whole frame of the navigation scene while the visitor is being guided to a POI, with 100 and 1,000
// POIs in the current area: every component, sequence, the layout loop and the Render phase's
// bookkeeping, without pixels. Beside it, the picture of that view at phone resolution (1080 × 1920)
// as a screenshot takes it: the main camera, then the canvases over it.
#include <benchmark/benchmark.h>

#include "bench/GuidedNavigation.h"
#include "bench/NavigationBenchScene.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"

namespace lotus {
namespace {

void BM_NavigationFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  NavigationBenchScene scene(static_cast<int>(state.range(0)));
  if (!scene.loaded()) state.SkipWithError("the scene did not load");
  else if (!StartNavigation(scene)) state.SkipWithError("navigation did not start");
  for (auto _ : state) scene.module().Frame(1.0 / 30);
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_NavigationFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The screenshot's work without the PNG file: what the visitor sees, drawn in software.
void BM_NavigationScreenPicture(benchmark::State& state) {
  Log::SetEnabled(false);
  NavigationBenchScene scene(static_cast<int>(state.range(0)));
  if (!scene.loaded()) state.SkipWithError("the scene did not load");
  else if (!StartNavigation(scene)) state.SkipWithError("navigation did not start");
  std::uint64_t pixels = 0;
  scene.module().Run([&] {
    Device::Current().SetScreenSize(1080, 1920);
    Camera* camera = Camera::main();
    if (camera == nullptr) {
      state.SkipWithError("there is no main camera");
      return;
    }
    RenderService& service = camera->engine().Service<RenderService>();
    RenderTarget shot(1080, 1920);
    const std::uint64_t before = service.rasterizer().pixelsWritten();
    for (auto _ : state) {
      service.RenderCamera(*camera, shot);
      service.PaintOverlay(*camera, shot);
      benchmark::DoNotOptimize(shot.color.pixels.data());
    }
    pixels = service.rasterizer().pixelsWritten() - before;
  });
  if (state.iterations() > 0)
    state.counters["pixels_per_frame"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
  Log::SetEnabled(true);
}
BENCHMARK(BM_NavigationScreenPicture)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What lotusar_render does for a host that shows the picture on a bitmap: Draw is a frame that draws
// its picture (all cameras, then the overlay) and copies it into the host's buffer; Copy is a second
// call for the same frame, the copy alone.
void BM_HostRenderNavigation(benchmark::State& state) {
  Log::SetEnabled(false);
  NavigationBenchScene scene(100);
  if (!scene.loaded()) state.SkipWithError("the scene did not load");
  else if (!StartNavigation(scene)) state.SkipWithError("navigation did not start");
  scene.module().Run([] { Device::Current().SetScreenSize(1080, 1920); });
  scene.module().Frame(1.0 / 30);
  std::vector<std::uint8_t> host(1080u * 1920u * 4u);
  const bool draw = state.range(0) == 1;
  if (scene.module().RenderInto(host.data(), 1080, 1920, 1080 * 4) != Module::PictureResult::Drawn)
    state.SkipWithError("the picture was refused");
  for (auto _ : state) {
    if (draw) scene.module().Frame(1.0 / 30);
    scene.module().RenderInto(host.data(), 1080, 1920, 1080 * 4);
    benchmark::DoNotOptimize(host.data());
  }
  state.SetLabel(draw ? "frame + picture" : "copy");
  Log::SetEnabled(true);
}
BENCHMARK(BM_HostRenderNavigation)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

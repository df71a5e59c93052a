// The guided navigation view with 100 labels at 1080 × 1920, drawn by each backend (Mesa's llvmpipe
// stands in for a phone's GPU), and a photo of that view through each (render, read back, PNG file).
// Backends: 0 software, 1 GPU, 2 none (the scene's own share: canvases, texts, quads, no pixels), 3 GPU
// with the AR camera's picture behind the labels, a new 1080 × 1920 one every frame (on a phone the
// camera writes an external texture itself; here each frame's picture is sent to the GPU, and
// upload_ms says what that costs).
// Counters: draw calls a picture (for "none", the draws handed over); the time of building and
// handing over the picture (submit_ms: everything but the wait for the read-back) and that wait
// (readback_ms); submit_cpu_ms is this thread's processor time of the same, less the copy out of the
// read-back. The GPU backend's own submission is its figure less that of "none"; backend_ms times it
// directly, as the wall time inside the GPU backend's calls less the read-backs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "bench/GuidedNavigation.h"
#include "module/RendererChoice.h"
#include "platform/device/Device.h"
#include "platform/media/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/gles/GlesBackend.h"

namespace lotus {
namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes every draw and draws nothing: what the scene, its canvases and texts cost before any backend.
class NoPixels final : public RenderBackend {
 public:
  const char* name() const override { return "none"; }
  void Clear(const Camera&, const std::optional<Projection>&, RenderTarget&) override {}
  void DrawTriangle(RenderTarget&, const ClipVertex&, const ClipVertex&, const ClipVertex&, const DrawState&) override { ++draws_; }
  void DrawPolygon(RenderTarget&, const ClipPolygon&, const DrawState&) override { ++draws_; }
  void DrawQuad(const Projection&, RenderTarget&, const Vector3[4], Color, const Picture*, Rect, bool) override { ++draws_; }
  void DrawScreenQuad(RenderTarget&, const Vector2[4], Color, const Picture*, Rect) override { ++draws_; }
  std::uint64_t drawCalls() const override { return draws_; }

 private:
  std::uint64_t draws_ = 0;
};

// The guided scene on the backend the benchmark's argument names (0 software, 1 GPU, 2 none); false
// when it cannot be had, with the reason given to the benchmark.
bool Prepare(benchmark::State& state, NavigationBenchScene& scene) {
  std::string error;
  if (!scene.loaded()) error = "the scene did not load";
  else if (!StartNavigation(scene)) error = "navigation did not start";
  else if ((state.range(0) == 1 || state.range(0) == 3) && !UseRenderer(scene.module().engine(), "gles", &error)) error = "no GPU renderer: " + error;
  else if (state.range(0) == 2)
    scene.module().Run([&] { scene.module().engine().Service<RenderService>().SetBackend(std::make_unique<NoPixels>()); });
  if (!error.empty()) state.SkipWithError(error.c_str());
  return error.empty();
}

// What the phone's camera sees: rows of colour, so that the picture is not all one value.
std::shared_ptr<Picture> CameraPicture() {
  auto p = std::make_shared<Picture>(1080, 1920);
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x)
      p->at(x, y) = {static_cast<std::uint8_t>(x / 5), static_cast<std::uint8_t>(y / 8), static_cast<std::uint8_t>((x + y) / 12), 255};
  return p;
}

void BM_GuidedNavigationPicture(benchmark::State& state) {
  Log::SetEnabled(false);
  const std::shared_ptr<Picture> camera = state.range(0) == 3 ? CameraPicture() : nullptr;
  NavigationBenchScene scene(100, nullptr, nullptr, {}, camera);
  if (Prepare(state, scene))
    scene.module().Run([&] {
      Device::Current().SetScreenSize(1080, 1920);
      Camera* view = Camera::main();
      RenderService& service = view->engine().Service<RenderService>();
      RenderBackend& backend = service.backend();
      GlesBackend* gpu = GpuBackendOf(view->engine());
      RenderTarget shot(1080, 1920);
      auto picture = [&] {
        if (camera != nullptr) {  // the next camera frame
          camera->at(0, 0).r ^= 1;
          camera->Changed();
        }
        backend.BeginPicture(shot);
        service.RenderCamera(*view, shot);
        service.PaintOverlay(*view, shot);
        backend.EndPicture(shot);
      };
      // The first pictures make the target's framebuffer, fill the atlas and have the driver compile
      // its shader variants (tens of milliseconds on llvmpipe): a scene's start, not a frame's
      // submission, and spread over a run's twenty-odd frames they would be most of it.
      for (int i = 0; i < 3; ++i) picture();
      const std::uint64_t draws = backend.drawCalls();
      const double waited = gpu ? gpu->stats().readBackSeconds : 0;
      const double copied = gpu ? gpu->stats().readBackCpuSeconds : 0;
      const auto before = gpu ? gpu->stats() : GlesBackend::Stats{};
      double seconds = 0, cpu = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        picture();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize(shot.color.pixels.data());
      }
      const double n = static_cast<double>(state.iterations());
      state.counters["draw_calls"] = static_cast<double>(backend.drawCalls() - draws) / n;
      const double wait = gpu ? gpu->stats().readBackSeconds - waited : 0;
      state.counters["submit_ms"] = (seconds - wait) * 1e3 / n;
      state.counters["readback_ms"] = wait * 1e3 / n;
      if (gpu) {
        const auto after = gpu->stats();
        state.counters["texture_uploads"] = static_cast<double>(after.textureUploads - before.textureUploads) / n;
        state.counters["readbacks"] = static_cast<double>(after.readBacks - before.readBacks) / n;
        state.counters["readback_cpu_ms"] = (after.readBackCpuSeconds - before.readBackCpuSeconds) * 1e3 / n;
      }
      if (gpu) {
        // The time inside the backend's own calls, the read-backs left out: submission itself, beside
        // the whole frame's processor time less the scene's own (submit_cpu_ms less the no-pixels run).
        const auto after = gpu->stats();
        state.counters["backend_ms"] =
            ((after.submitSeconds - before.submitSeconds) - (after.readBackSeconds - before.readBackSeconds)) * 1e3 / n;
        // Of which sending pictures to the GPU's own textures (the camera's, when it shows).
        state.counters["upload_ms"] = (after.textureUploadSeconds - before.textureUploadSeconds) * 1e3 / n;
      }
      // This thread's processor time, the copy out of the read-back left out.
      state.counters["submit_cpu_ms"] = (cpu - (gpu ? gpu->stats().readBackCpuSeconds - copied : 0)) * 1e3 / n;
    });
  Log::SetEnabled(true);
}
BENCHMARK(BM_GuidedNavigationPicture)->ArgName("backend")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A phone's frame: the whole module frame (scene and picture) with the screen shown on the host's
// surface and nobody reading its pixels, so nothing comes back from the GPU.
void BM_GuidedNavigationOnSurface(benchmark::State& state) {
  Log::SetEnabled(false);
  NavigationBenchScene scene(100);
  if (Prepare(state, scene)) {
    GlesBackend* gpu = nullptr;
    std::string error;
    scene.module().Run([&] {
      Device::Current().SetScreenSize(1080, 1920);
      gpu = GpuBackendOf(scene.module().engine());
      if (gpu != nullptr && !gpu->context().AttachSurface(nullptr, 1080, 1920, &error)) gpu = nullptr;
    });
    if (gpu == nullptr) {
      state.SkipWithError(("no surface: " + error).c_str());
    } else {
      for (int i = 0; i < 3; ++i) scene.Frame();
      const auto before = gpu->stats();
      for (auto _ : state) scene.Frame();
      const auto after = gpu->stats();
      const double n = static_cast<double>(state.iterations());
      state.counters["readbacks"] = static_cast<double>(after.readBacks - before.readBacks) / n;
      // Wall time inside the backend, which here includes the swap waiting for llvmpipe to finish the
      // picture; the processor time column is the whole frame's on this thread.
      state.counters["in_backend_ms"] = (after.submitSeconds - before.submitSeconds) * 1e3 / n;
      scene.module().Run([&] { gpu->context().DetachSurface(); });
    }
  }
  Log::SetEnabled(true);
}
BENCHMARK(BM_GuidedNavigationOnSurface)->ArgName("backend")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuidedNavigationPhoto(benchmark::State& state) {
  Log::SetEnabled(false);
  NavigationBenchScene scene(100);
  const std::string file = (std::filesystem::temp_directory_path() / "lotus-bench-gpu-photo.png").string();
  if (Prepare(state, scene))
    scene.module().Run([&] {
      Device::Current().SetScreenSize(1080, 1920);
      Camera* camera = Camera::main();
      RenderService& service = camera->engine().Service<RenderService>();
      for (auto _ : state) {
        RenderTarget photo(1080, 1920);
        service.RenderCamera(*camera, photo);
        std::string error;
        if (!WritePngFile(file, photo.color, PngChannels::Rgb, &error)) state.SkipWithError(error.c_str());
      }
    });
  std::filesystem::remove(file);
  Log::SetEnabled(true);
}
BENCHMARK(BM_GuidedNavigationPhoto)->ArgName("backend")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lotus

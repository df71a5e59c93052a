// A whole photo of a 1080 x 1920 screen and each of its stages: the render of a scene with textured
// quads, the read-back into a picture, the quarter turn, the watermark blend, the PNG encoding and the
// write. The scene's pictures are photo-like (gradients, texture, noise, flat areas), never flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "ar/Texture2DRotate.h"
#include "ar/TextureCapture.h"
#include "ar/TextureAddWaterMark.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/media/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderService.h"
#if __has_include("platform/engine/WorkerPool.h")
#include "platform/engine/WorkerPool.h"
#define LOTUS_HAS_WORKER_POOL 1
#endif

namespace lotus {
namespace {

constexpr int kW = 1080, kH = 1920;

Picture PhotoLike(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool flat = (x / 128 + y / 128) % 5 == 0;
      const int base = flat ? 90 : (x * 255 / w + y * 96 / h + ((x / 7 + y / 5) % 3) * 20) % 256;
      auto c = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + (flat ? 0 : noise(rng)), 0, 255)); };
      p.at(x, y) = {c(base), c(255 - base / 2), c(base / 3 + 60), 255};
    }
  return p;
}

Picture Watermark() {
  Picture mark(260, 260, Color32{255, 255, 255, 0});
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 260; ++x)
      if ((x - 130) * (x - 130) + (y - 130) * (y - 130) < 110 * 110) mark.at(x, y) = {230, 180, 60, 200};
  return mark;
}

class PhotoScene {
 public:
  PhotoScene() {
    Device::Current().SetScreenSize(kW, kH);
    SceneObject* cam = engine_.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    auto texture = std::make_shared<const Picture>(PhotoLike(512, 512, 1));
    for (int i = 0; i < 12; ++i) {
      SceneObject* q = engine_.CreateObject("quad");
      q->transform().SetPosition({static_cast<float>(i % 4) * 1.6f - 2.4f, static_cast<float>(i / 4) * 2.2f - 2.2f, 8});
      q->AddComponent<MeshFilter>()->mesh = Mesh::Quad(1.5f, 2.0f);
      auto* r = q->AddComponent<MeshRenderer>();
      r->material = std::make_shared<Material>();
      r->material->texture = texture;
    }
    engine_.Frame(1.0 / 30);
  }
  Engine& engine() { return engine_; }
  Camera& camera() { return *camera_; }

 private:
  Engine engine_;
  Camera* camera_ = nullptr;
};

void BM_Render(benchmark::State& state) {
  PhotoScene scene;
  RenderTarget target(kW, kH);
  for (auto _ : state) scene.engine().Service<RenderService>().RenderCamera(scene.camera(), target);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& state) {
  RenderTarget target(kW, kH);
  for (auto _ : state) {
    Picture photo = target.color;
    for (Color32& p : photo.pixels) p.a = 255;
    benchmark::DoNotOptimize(photo.pixels.data());
  }
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

void BM_QuarterTurn(benchmark::State& state) {
  Picture photo = PhotoLike(kW, kH, 2);
  for (auto _ : state) Texture2DRotate::Rotate(photo, Texture2DRotate::Rotation::Left);
}
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond);

void BM_Watermark(benchmark::State& state) {
  Picture photo = PhotoLike(kW, kH, 3);
  for (auto _ : state) {
    Picture mark = Watermark();  // a fresh copy each time, as the bridge hands over
    TextureAddWaterMark::AddWatermark(mark, photo);
  }
}
BENCHMARK(BM_Watermark)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  const Picture photo = PhotoLike(kW, kH, 4);
  for (auto _ : state) benchmark::DoNotOptimize(EncodePng(photo, PngChannels::Rgb).size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

void BM_WholePhoto(benchmark::State& state) {
  PhotoScene scene;
  const std::string path = (std::filesystem::temp_directory_path() / "lotus-bench-Screenshot.png").string();
  for (auto _ : state) {
    RenderTarget target(kW, kH);
    scene.engine().Service<RenderService>().RenderCamera(scene.camera(), target);
    Picture photo = std::move(target.color);
    for (Color32& p : photo.pixels) p.a = 255;
    Texture2DRotate::Rotate(photo, Texture2DRotate::Rotation::Left);
    Picture mark = Watermark();
    TextureAddWaterMark::AddWatermark(mark, photo);
    std::string error;
    if (!WritePngFile(path, photo, PngChannels::Rgb, &error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WholePhoto)->Unit(benchmark::kMillisecond);

// The frame of a host's request: what RequestScreenshot costs before it returns (the render, the
// hand-over and whatever is left on the module's thread). The work that follows on the worker is
// waited for outside the timing, so each request starts on an idle pool.
void BM_PhotoRequestFrame(benchmark::State& state) {
  PhotoScene scene;
  auto* capture = scene.camera().gameObject().AddComponent<TextureCapture>();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lotus-bench-photo";
  std::filesystem::create_directories(dir);
  Application::Current().persistentDataPath = dir.string();
  const Picture mark = Watermark();
  for (auto _ : state) {
    capture->RequestScreenshot(nullptr, mark, false);
    state.PauseTiming();
#ifdef LOTUS_HAS_WORKER_POOL
    WorkerPool::Current().WaitUntilIdle(30);
#endif
    scene.engine().Frame(1.0 / 30);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PhotoRequestFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

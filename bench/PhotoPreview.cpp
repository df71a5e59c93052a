// The photo step of the ritual scenes at 1080 x 1920: a rendered photo turned upright (portrait: as
// it is), shown in the preview raw image and saved as the PNG, without watermark or announcement, as
// the pour-water and couplet scenes take it; and the preview's own share of it. PhotoPipeline has the
// stages of the host's photo beside these.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "ar/TextureCapture.h"
#include "bridge/APIBridge.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

constexpr int kW = 1080, kH = 1920;

Picture PhotoLike() {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> noise(-12, 12);
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int base = (x * 255 / kW + y * 96 / kH + ((x / 7 + y / 5) % 3) * 20) % 256;
      auto c = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + noise(rng), 0, 255)); };
      p.at(x, y) = {c(base), c(255 - base / 2), c(base / 3 + 60), 255};
    }
  return p;
}

class PreviewScene {
 public:
  PreviewScene() {
    dir_ = std::filesystem::temp_directory_path() / ("lotus-bench-preview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    Application::Current().persistentDataPath = dir_.string();
    Device::Current().SetScreenSize(kW, kH);
    SceneObject* o = engine_.CreateObject("Capture");
    capture_ = o->AddComponent<TextureCapture>();
    SceneObject* p = engine_.CreateObject("Preview");
    p->AddComponent<RectTransform>()->SetSizeDelta({480, 480});
    preview_ = p->AddComponent<RawImage>();
    engine_.Frame(1.0 / 30);
  }
  ~PreviewScene() { std::filesystem::remove_all(dir_); }
  Engine& engine() { return engine_; }
  TextureCapture& capture() { return *capture_; }
  RawImage& preview() { return *preview_; }

 private:
  std::filesystem::path dir_;
  Engine engine_;
  TextureCapture* capture_ = nullptr;
  RawImage* preview_ = nullptr;
};

void BM_PhotoIntoPreview(benchmark::State& state) {
  PreviewScene scene;
  const Picture rendered = PhotoLike();
  for (auto _ : state) {
    scene.capture().TakePhoto(rendered, &scene.preview(), std::nullopt, false);
    scene.capture().StopAllSequences();
  }
}
BENCHMARK(BM_PhotoIntoPreview)->Unit(benchmark::kMillisecond);

void BM_PreviewShowPhoto(benchmark::State& state) {
  PreviewScene scene;
  const auto photo = std::make_shared<const Picture>(PhotoLike());
  for (auto _ : state) scene.preview().ShowPhoto(photo, {480, 853});
}
BENCHMARK(BM_PreviewShowPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

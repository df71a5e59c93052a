// A screen of text at phone resolution (1080 × 1920): 100 world-space labels, each a canvas with a
// four-character title and a distance text, as the navigation scene shows them. Arg 1 draws glyphs
// with the installed font; arg 0 pins no font (the boxes), the floor that glyph drawing adds to.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/SharedFont.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {
namespace {

const char* const kTitles[] = {"大雄寶殿", "觀音殿堂", "山門牌坊", "藏經樓閣", "放生池畔", "鐘鼓樓台"};

void AddText(Engine& engine, SceneObject* canvas, float y, int size, const std::string& text) {
  SceneObject* o = engine.CreateObject("Text", canvas);
  auto* r = o->AddComponent<RectTransform>();
  r->SetAnchors({0, 0}, {1, 0});
  r->SetPivot({0.5f, 0});
  r->SetAnchoredPosition({0, y});
  r->SetSizeDelta({0, size * 1.3f});
  auto* t = o->AddComponent<Text>();
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->SetText(text);
}

void BuildLabels(Engine& engine) {
  Random random(11);
  for (int i = 0; i < 100; ++i) {
    SceneObject* o = engine.CreateObject("Label");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->rectTransform()->SetSizeDelta({300, 120});
    const float z = random.Range(5.0f, 40.0f);
    o->transform().SetPosition({random.Range(-0.25f, 0.25f) * z, random.Range(-0.45f, 0.45f) * z, z});
    o->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    AddText(engine, o, 60, 48, kTitles[i % 6]);
    AddText(engine, o, 10, 36, std::to_string(10 + i * 7) + "米");
  }
}

void BM_ScreenOf100Labels(benchmark::State& state) {
  const bool glyphs = state.range(0) != 0;
  if (!glyphs) setenv(kFontVariable, "no-such-font.ttf", 1);
  ResetSharedFont();
  if (glyphs && SharedFonts() == nullptr) {
    state.SkipWithError("no CJK font installed");
    return;
  }
  Engine engine;
  engine.Service<Device>().SetScreenSize(1080, 1920);
  SceneObject* eye = engine.CreateObject("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  BuildLabels(engine);
  RenderService& service = engine.Service<RenderService>();
  service.RequestScreenFrame();
  engine.Frame(1.0 / 30);  // the glyphs are cached from here on, as in every frame after the first
  for (auto _ : state) {
    service.RequestScreenFrame();
    engine.Frame(1.0 / 30);
    benchmark::DoNotOptimize(service.Screen().color.pixels.data());
  }
  state.SetLabel(glyphs ? "glyphs" : "boxes");
  unsetenv(kFontVariable);
  ResetSharedFont();
}
BENCHMARK(BM_ScreenOf100Labels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus

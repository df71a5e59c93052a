// Cost of the UI layout and ray cast over a search result list: 100 rows (a button with an image and a
// text child) in a scrolled content under a screen-space canvas with a scaler.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {
namespace {

struct ListScene {
  explicit ListScene(int rows) {
    Device::Current().SetScreenSize(1080, 1920);
    SceneObject* root = engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 1136};
    panel = Stretch(engine.CreateObject("Panel", root));
    content = engine.CreateObject("Content", &panel->gameObject())->AddComponent<RectTransform>();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    for (int i = 0; i < rows; ++i) {
      SceneObject* row = engine.CreateObject("Row", &content->gameObject());
      auto* r = row->AddComponent<RectTransform>();
      r->SetAnchors({0, 1}, {1, 1});
      r->SetPivot({0.5f, 1});
      r->SetAnchoredPosition({0, -80.0f * i});
      r->SetSizeDelta({-20, 80});
      row->AddComponent<Image>();
      row->AddComponent<Button>();
      RectTransform* label = Stretch(engine.CreateObject("Text", row));
      label->SetOffsetMin({20, 10});
      label->SetOffsetMax({-20, -10});
      label->gameObject().AddComponent<Text>()->SetText("Hall of the Great Hero");
      rects.push_back(r);
      rects.push_back(label);
      content->SetSizeDelta({0, 80.0f * (i + 1)});
    }
  }
  static RectTransform* Stretch(SceneObject* o) {
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({0, 0});
    return r;
  }
  Engine engine;
  RectTransform* panel = nullptr;
  RectTransform* content = nullptr;
  std::vector<RectTransform*> rects;
};

// A width change of the panel, then every row's and label's corners read (what a renderer does).
void BM_ResizeAndReadCorners(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  float inset = 0;
  for (auto _ : state) {
    inset = inset == 0 ? -40 : 0;
    scene.panel->SetSizeDelta({inset, 0});
    Vector3 corners[4];
    for (RectTransform* r : scene.rects) {
      r->GetWorldCorners(corners);
      benchmark::DoNotOptimize(corners);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.rects.size()));
}
BENCHMARK(BM_ResizeAndReadCorners)->Arg(10)->Arg(100);

// Reading every rect again with nothing changed: the cost of staying current.
void BM_ReadCornersUnchanged(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Vector3 corners[4];
    for (RectTransform* r : scene.rects) {
      r->GetWorldCorners(corners);
      benchmark::DoNotOptimize(corners);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.rects.size()));
}
BENCHMARK(BM_ReadCornersUnchanged)->Arg(100);

// One tap's ray cast over the list.
void BM_RaycastList(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  EventSystem& events = EventSystem::Current();
  for (auto _ : state) {
    auto hits = events.RaycastAll({540, 1700});
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastList)->Arg(10)->Arg(100);

}  // namespace
}  // namespace lotus

// The runner game while it runs: a whole frame of the scene without pixels (the clock, the road and its
// wrapping, the opponents, the swipe, the 2D trigger contacts, the run animation) with the scene
// data's road and with 3 (the scene's own) or 20 opponents on screen; and the obstacle generation for
// one segment, lane rules included, with 0, 2 and 20 opponents on the car layer.
#include <benchmark/benchmark.h>

#include "games/runner/RunnerManager.h"
#include "games/runner/RunnerOpponentController.h"
#include "games/runner/RunnerUIManager.h"
#include "module/Module.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

constexpr double kFrame = 1.0 / 30;

// The runner scene with the game running and `opponents` cars on the car layer, in the two outer lanes
// (so the middle lane still takes obstacles), spread over the screen and matched to the road's speed
// so that they stay there.
RunnerManager* RunningScene(Module& module, int opponents, bool onScreen) {
  module.Run([&] { module.engine().LoadSceneNow("RunnerScene"); });
  module.Frame(kFrame);
  RunnerManager* manager = module.Run([] { return RunnerManager::instance(); });
  if (manager == nullptr) return nullptr;
  module.Run([&] {
    SceneObject* layer = manager->_transformCarLayer.Get();
    const std::vector<SceneObject*> cars = layer->children();
    for (int i = static_cast<int>(cars.size()); i < opponents; ++i) Engine::Current().Instantiate(*cars[0], layer)->SetName("car1");
    for (std::size_t i = static_cast<std::size_t>(std::max(opponents, 0)); i < cars.size(); ++i) {
      cars[i]->SetParent(nullptr);
      Engine::Current().Destroy(cars[i]);
    }
    const float lane = manager->LayerWidth() / 3;
    int i = 0;
    for (SceneObject* car : layer->children()) {
      const float x = (i % 2 == 0 ? -1.0f : 1.0f) * lane;
      const float y = onScreen ? -500.0f + 1000.0f * static_cast<float>(i / 2) / static_cast<float>(std::max(1, opponents / 2)) : 90000.0f;
      car->GetComponent<RectTransform>()->SetAnchoredPosition({x, y});
      car->GetComponent<RunnerOpponentController>()->speed = manager->_roadSpeed;
      ++i;
    }
    if (auto* ui = Engine::Current().FindObjectOfType<RunnerUIManager>()) ui->OnClickStartBtn();
  });
  for (int i = 0; i < 200; ++i) module.Frame(kFrame);
  return module.Run([&] { return manager->_isGameStart; }) ? manager : nullptr;
}

void BM_RunnerFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  Module module(ModuleConfig{});
  RunnerManager* manager = RunningScene(module, static_cast<int>(state.range(0)), true);
  if (manager == nullptr) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    module.Frame(kFrame);
    // Full speed and a full clock for ever, whatever the road brought.
    module.Run([&] {
      manager->_count = RunnerManager::GAME_TIME;
      manager->_acceleratedTime = manager->_accelerateTime;
      manager->isHit = false;
    });
  }
  Log::SetEnabled(true);
}
BENCHMARK(BM_RunnerFrame)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_GenerateObstacle(benchmark::State& state) {
  Log::SetEnabled(false);
  Module module(ModuleConfig{});
  RunnerManager* manager = RunningScene(module, static_cast<int>(state.range(0)), false);
  if (manager == nullptr) state.SkipWithError("the game did not start");
  module.Run([&] { manager->Pause(); });
  SceneObject* road = manager != nullptr ? manager->listRoadTransform[3].Get() : nullptr;
  for (auto _ : state) module.Run([&] { manager->GenerateObstacle(*road, 1); });
  Log::SetEnabled(true);
}
BENCHMARK(BM_GenerateObstacle)->Arg(0)->Arg(2)->Arg(20)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace lotus

// The parts game while it runs: a whole frame of the scene without pixels (every part turning, the
// clock, the animators and the Render phase's bookkeeping) with the scene data's 18 parts and with 100
// times as many (the six templates listed 100 times).
#include <benchmark/benchmark.h>

#include "games/parts/PartManager.h"
#include "games/parts/PartUIManager.h"
#include "module/Module.h"
#include "platform/core/Log.h"

namespace lotus {
namespace {

constexpr double kFrame = 1.0 / 30;

void BM_PartsFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  const int copies = static_cast<int>(state.range(0)) / 18;
  Module module(ModuleConfig{});
  module.Run([&] { module.engine().LoadSceneNow("PartScene"); });
  module.Frame(kFrame);
  PartManager* manager = nullptr;
  module.Run([&] {
    manager = PartManager::instance();
    if (manager == nullptr) return;
    const auto six = manager->listPartsResources;
    for (int i = 1; i < copies; ++i)
      manager->listPartsResources.insert(manager->listPartsResources.end(), six.begin(), six.end());
    if (auto* ui = Engine::Current().FindObjectOfType<PartUIManager>()) ui->OnClickStartBtn();
  });
  for (int i = 0; i < 120; ++i) module.Frame(kFrame);
  const bool running = manager != nullptr && module.Run([&] { return manager->_isGameStart; });
  if (!running) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    module.Frame(kFrame);
    module.Run([&] { manager->_count = PartManager::GAME_TIME; });
  }
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_PartsFrame)->Arg(18)->Arg(180)->Arg(1800)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
}  // namespace lotus

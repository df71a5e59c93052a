// The balloon game while it runs: a whole frame of the scene without pixels (every balloon rising and
// swaying, those out of reach recycled, the clock, the animators and the Render phase's bookkeeping)
// with the scene data's 6 balloons and with 100 times as many; and the tap's ray cast through every
// balloon, with 500 of them.
#include <benchmark/benchmark.h>

#include "games/balloon/BalloonManager.h"
#include "games/balloon/BalloonUIManager.h"
#include "module/Module.h"
#include "platform/core/Log.h"

namespace lotus {
namespace {

constexpr double kFrame = 1.0 / 30;

// The scene open with `count` balloons in play, past the countdown.
class BalloonBenchScene {
 public:
  explicit BalloonBenchScene(int count) : module_(ModuleConfig{}) {
    module_.Run([&] { module_.engine().LoadSceneNow("BalloonScene"); });
    module_.Frame(kFrame);
    module_.Run([&] {
      manager_ = BalloonManager::instance();
      if (manager_ == nullptr) return;
      manager_->_balloonCount = count;
      manager_->MakeSlots();
      if (auto* ui = Engine::Current().FindObjectOfType<BalloonUIManager>()) ui->OnClickStartBtn();
    });
    for (int i = 0; i < 120; ++i) module_.Frame(kFrame);
  }
  bool running() { return manager_ != nullptr && module_.Run([&] { return manager_->_isGameStart; }); }
  Module& module() { return module_; }
  BalloonManager* manager() { return manager_; }

 private:
  Module module_;
  BalloonManager* manager_ = nullptr;
};

void BM_BalloonFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  BalloonBenchScene scene(static_cast<int>(state.range(0)));
  if (!scene.running()) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    scene.module().Frame(kFrame);
    // The clock must not run out while we measure: a whole minute of frames stays in play.
    scene.module().Run([&] { scene.manager()->_count = BalloonManager::GAME_TIME; });
  }
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_BalloonFrame)->Arg(6)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond)->Complexity();

// Pointer down and up in the middle of the screen: two ray casts against every balloon's collider,
// and the look-up of the balloon that was hit.
void BM_BalloonTapRaycast(benchmark::State& state) {
  Log::SetEnabled(false);
  BalloonBenchScene scene(static_cast<int>(state.range(0)));
  if (!scene.running()) state.SkipWithError("the game did not start");
  scene.module().Run([&] {
    const Vector2 middle{540, 960};
    for (auto _ : state) {
      scene.manager()->OnPointerDown(middle);
      benchmark::DoNotOptimize(scene.manager()->_selectedBalloon);
    }
  });
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_BalloonTapRaycast)->Arg(6)->Arg(500)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
}  // namespace lotus

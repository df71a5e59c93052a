// The catch game's costs: a whole frame of the scene without pixels while the game runs (every
// component, the lotuses' bob and turn tweens, the rings' bodies and the trigger pass), with 5 lotuses
// and 10 rings in flight and with 200 lotuses and 100 rings; one fixed physics step alone with the same
// loads; and building one ring's mesh (S = 32, T = 12) with its baked shading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bridge/HostMessage.h"
#include "games/catch/CatchSceneManager.h"
#include "games/catch/CatchUIManager.h"
#include "games/catch/Torus.h"
#include "module/Module.h"
#include "platform/device/VirtualDevice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TorusMesh.h"

namespace lotus {
namespace {

// The catch scene with `lotuses` floating and `rings` thrown and then held in flight below the
// lotuses, apart from each other, so every step moves them and tests them against every lotus
// without a catch ending the load.
class CatchBenchScene {
 public:
  CatchBenchScene(int lotuses, int rings) {
    ModuleConfig config;
    config.assetsDir = std::string(LOTUS_SOURCE_DIR) + "/assets";
    config.dataDir = std::filesystem::temp_directory_path().string();
    module_ = std::make_unique<Module>(config);
    module_->UseLocalHost().RegisterHost("H", "i", [](const std::string&) {});
    Host("SetAndroidClassName", "H");
    Host("SetAndroidActivityName", "i");
    module_->Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Unsupported); });
    std::string kinds;
    for (int k = 0; k < 6; ++k) kinds += (k ? "," : "") + std::string(R"({"flowerId":)") + std::to_string(k) + "}";
    Host("UnityRecieveMessage", std::string("OpenCatchScene") + std::string(HostMessage::kSeparator) + R"({"maxFlowerCount":)" +
                                    std::to_string(lotuses) + R"(,"flowerList":[)" + kinds + "]}");
    Frames(5);
    module_->Run([&] { Ui()->OnPopUpButtonClick(); });
    Frames(40);  // past the start animation
    module_->Run([&] {
      for (int i = 0; i < rings; ++i) Game()->ThrowTorus(0.5f);
    });
    Frames(1);
    module_->Run([&] {
      int i = 0;
      for (Torus* t : Engine::Current().FindObjectsOfType<Torus>()) {
        if (!t->isThrowing()) continue;
        t->transform().SetPosition({static_cast<float>(i % 10) - 4.5f, -5, static_cast<float>(i / 10)});
        t->rigidBody()->useGravity = false;
        t->rigidBody()->velocity = Vector3::Zero();
        ++i;
      }
      flying_ = i;
      floating_ = static_cast<int>(Game()->FloatingLotuses().size());
    });
  }

  void Frame() { module_->Frame(1.0 / 30); }
  Module& module() { return *module_; }
  int flying() const { return flying_; }
  int floating() const { return floating_; }

 private:
  void Host(const std::string& op, const std::string& text) { module_->DeliverHostCall("UnityInterfaceManager", op, text); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static CatchSceneManager* Game() { return Engine::Current().FindObjectOfType<CatchSceneManager>(); }
  static CatchUIManager* Ui() { return Engine::Current().FindObjectOfType<CatchUIManager>(); }

  std::unique_ptr<Module> module_;
  int flying_ = 0, floating_ = 0;
};

void Report(benchmark::State& state, const CatchBenchScene& scene) {
  state.counters["lotuses"] = scene.floating();
  state.counters["rings"] = scene.flying();
  if (scene.floating() != state.range(0) || scene.flying() != state.range(1))
    state.SkipWithError("the scene does not hold the lotuses and rings asked for");
}

void BM_CatchFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  CatchBenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Report(state, scene);
  for (auto _ : state) scene.Frame();
  Log::SetEnabled(true);
}
BENCHMARK(BM_CatchFrame)->Args({5, 10})->Args({200, 100})->Unit(benchmark::kMicrosecond);

void BM_CatchTriggerPass(benchmark::State& state) {
  Log::SetEnabled(false);
  CatchBenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Report(state, scene);
  scene.module().Run([&] {
    PhysicsWorld& world = PhysicsWorld::Current();
    for (auto _ : state) world.Step(static_cast<float>(Engine::kFixedDeltaTime));
  });
  Log::SetEnabled(true);
}
BENCHMARK(BM_CatchTriggerPass)->Args({5, 10})->Args({200, 100})->Unit(benchmark::kMicrosecond);

void BM_TorusMesh(benchmark::State& state) {
  for (auto _ : state) {
    auto mesh = TorusMesh(10, 2, 32, 12);
    ShadeVertexColors(*mesh, TorusNormals(32, 12), Vector3{0.3f, 0.8f, -0.5f}.Normalized(), 0.45f);
    benchmark::DoNotOptimize(mesh->vertices.data());
  }
}
BENCHMARK(BM_TorusMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

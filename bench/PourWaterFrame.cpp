// One whole frame of the pour-water scene without pixels: while the visitor holds both buttons and
// chants (the microphone's flag, the half-second verdicts, the chant mask), and while the stream fills
// the bottle (the ray, the water surface, the particles). Every component, sequence, animator and the
// Render phase's bookkeeping run as they do on a phone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "games/pourwater/PourWaterManager.h"
#include "games/pourwater/PourWaterUIManager.h"
#include "module/Module.h"
#include "platform/device/VirtualDevice.h"

namespace lotus {
namespace {

class PourWaterBenchScene {
 public:
  PourWaterBenchScene() {
    dir_ = std::filesystem::temp_directory_path() / ("lotus-bench-pourwater-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ModuleConfig config;
    config.assetsDir = LOTUS_SOURCE_DIR "/assets";
    config.dataDir = dir_.string();
    module_ = std::make_unique<Module>(config);
    module_->Run([] { VirtualDevice::Current().SetMicrophoneLevel(0.004f); });  // heard, never accepted
    module_->DeliverHostCall("UnityInterfaceManager", "UnityRecieveMessage", "OpenPourWaterScene\\?/ ");
    Frames(5);
    OnUI([](PourWaterUIManager& ui) {
      ui.OnTutEndBtnClick();
      ui.OnStep1BtnPressed();
      ui.OnStep1BtnPressed();
    });
    Frames(300);
  }
  ~PourWaterBenchScene() {
    module_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) module_->Frame(1.0 / 30);
  }
  template <typename F>
  void OnUI(F&& f) {
    module_->Run([&] { f(*Engine::Current().FindObjectOfType<PourWaterUIManager>()); });
  }
  template <typename F>
  void OnManager(F&& f) {
    module_->Run([&] { f(*PourWaterManager::instance()); });
  }
  Module& module() { return *module_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Module> module_;
};

void BM_RecordingFrame(benchmark::State& state) {
  PourWaterBenchScene scene;
  for (auto _ : state) scene.module().Frame(1.0 / 30);
}
BENCHMARK(BM_RecordingFrame)->Unit(benchmark::kMicrosecond);

void BM_PouringFrame(benchmark::State& state) {
  PourWaterBenchScene scene;
  scene.OnManager([](PourWaterManager& m) {
    m.StopRecording();
    m.mAnimator->SetTrigger("S3S4");
  });
  scene.Frames(2);
  // The set's animation shows the jug and lets the stream run, as after the roll.
  scene.OnManager([](PourWaterManager& m) {
    m.mAnimator->SetTrigger("S4S5");
    m.isPlayAnim = true;
  });
  scene.Frames(30);
  for (auto _ : state) {
    // Kept pouring: the level would reach 1 and end the pour after about 200 frames.
    scene.OnManager([](PourWaterManager& m) { m.level = 0.5f; });
    scene.module().Frame(1.0 / 30);
  }
}
BENCHMARK(BM_PouringFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

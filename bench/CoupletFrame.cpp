// One whole frame of the couplet scene without pixels while the visitor holds both buttons and reads
// aloud: the microphone's flag over its 256-frame window, the half-second verdicts, the couplet's mask,
// and the monk who waits out of sight. Every component, sequence, animator and the Render phase's
// bookkeeping run as they do on a phone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "games/couplet/CoupletManager.h"
#include "games/couplet/CoupletUIManager.h"
#include "module/Module.h"
#include "platform/device/VirtualDevice.h"

namespace lotus {
namespace {

class CoupletBenchScene {
 public:
  CoupletBenchScene() {
    dir_ = std::filesystem::temp_directory_path() / ("lotus-bench-couplet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ModuleConfig config;
    config.assetsDir = LOTUS_SOURCE_DIR "/assets";
    config.dataDir = dir_.string();
    module_ = std::make_unique<Module>(config);
    module_->Run([] { VirtualDevice::Current().SetMicrophoneLevel(0.004f); });  // heard, never accepted
    module_->DeliverHostCall("UnityInterfaceManager", "UnityRecieveMessage", "OpenCoupletScene\\?/ ");
    Frames(5);
    module_->Run([] {
      CoupletUIManager* ui = Engine::Current().FindObjectOfType<CoupletUIManager>();
      ui->OnTutEndBtnClick();
      ui->OnStep1BtnPressed();
      ui->OnStep1BtnPressed();
    });
    Frames(300);
  }
  ~CoupletBenchScene() {
    module_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) module_->Frame(1.0 / 30);
  }
  bool Recording() {
    return module_->Run([] { return CoupletManager::instance()->isRecording; });
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Module> module_;
};

void BM_RecordingFrame(benchmark::State& state) {
  CoupletBenchScene scene;
  if (!scene.Recording()) state.SkipWithError("the scene is not recording");
  for (auto _ : state) scene.Frames(1);
  if (!scene.Recording()) state.SkipWithError("the recording stopped during the run");
}
BENCHMARK(BM_RecordingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

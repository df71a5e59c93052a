// The chant's loudness detector: one frame's flag (the newest 256 samples of the recording, summed),
// one verdict over the 256 flags, and a whole window of 256 frames with its verdict, as the ritual
// scenes ask for one twice a second.
#include <benchmark/benchmark.h>

#include "games/pourwater/MicrophoneController.h"
#include "platform/device/Microphone.h"
#include "platform/device/VirtualDevice.h"

namespace lotus {
namespace {

class Recording {
 public:
  Recording() {
    VirtualDevice::Current().SetMicrophoneLevel(0.2f);
    mic_ = engine_.CreateObject("Sensors")->AddComponent<MicrophoneController>();
    engine_.Frame(1.0 / 30);
    mic_->StartRecording();
    for (int i = 0; i < 300; ++i) engine_.Frame(1.0 / 30);  // a full clip and a full window
  }
  MicrophoneController& mic() { return *mic_; }
  Engine& engine() { return engine_; }

 private:
  Engine engine_;
  MicrophoneController* mic_ = nullptr;
};

void BM_FrameFlag(benchmark::State& state) {
  Recording r;
  for (auto _ : state) r.mic().Update();
  benchmark::DoNotOptimize(r.mic().tempbuffer.back());
}
BENCHMARK(BM_FrameFlag);

void BM_Verdict(benchmark::State& state) {
  Recording r;
  for (auto _ : state) benchmark::DoNotOptimize(r.mic().GetMicLoud());
}
BENCHMARK(BM_Verdict);

void BM_VerdictWindow(benchmark::State& state) {
  Recording r;
  for (auto _ : state) {
    for (int i = 0; i < MicrophoneController::kWindowFrames; ++i) r.mic().Update();
    benchmark::DoNotOptimize(r.mic().GetMicLoud());
  }
}
BENCHMARK(BM_VerdictWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

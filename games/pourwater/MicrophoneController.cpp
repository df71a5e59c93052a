#include "games/pourwater/MicrophoneController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/Microphone.h"

namespace lotus {

void MicrophoneController::Start() {
  timer = 0;
  isRecording = false;
  tempbuffer.assign(kWindowFrames, false);
  StartSequence(FindMicrophone());
}

Sequence MicrophoneController::FindMicrophone() {
  while (true) {
    hasMic = !Microphone::Current().devices().empty();
    if (hasMic) break;
    co_await next_frame();
  }
  co_await next_frame();
  const auto& devices = Microphone::Current().devices();
  if (!devices.empty()) deviceName = devices.front();
}

void MicrophoneController::StartRecording() {
  if (!hasMic) {
    Log::Warning(Cat(Engine::Describe(this), ": the phone has no microphone (or no permission to use it); nothing is heard"));
    return;
  }
  Microphone& mic = Microphone::Current();
  if (isRecording) mic.End(deviceName);
  isRecording = true;
  timer = 0;
  reportedLost_ = false;
  clip = mic.Start(deviceName, true, kClipSeconds, kFrequency);
}

void MicrophoneController::StopRecording() {
  if (!hasMic) return;
  isRecording = false;
  Microphone::Current().End(deviceName);
}

void MicrophoneController::OnDestroy() {
  // The phone's microphone outlives the scene: a recording left running would go on filling a clip
  // that nobody reads.
  if (isRecording) Microphone::Current().End(deviceName);
}

bool MicrophoneController::IsLoudFrame(std::span<const float> samples) {
  // Eight running sums side by side rather than one chain of additions each waiting for the last: the
  // same sum to within float rounding, several times faster on every core we run on.
  constexpr std::size_t kLanes = 8;
  std::array<float, kLanes> lanes{};
  std::size_t i = 0;
  for (; i + kLanes <= samples.size(); i += kLanes)
    for (std::size_t l = 0; l < kLanes; ++l) {
      const float s = samples[i + l];
      lanes[l] += std::isfinite(s) ? std::fabs(s) : 0.0f;
    }
  float sum = 0;
  for (; i < samples.size(); ++i)
    if (std::isfinite(samples[i])) sum += std::fabs(samples[i]);
  for (float lane : lanes) sum += lane;
  return sum > kLoudSampleSum;
}

void MicrophoneController::PushFlag(bool loud) {
  tempbuffer.push_back(loud);
  while (tempbuffer.size() > static_cast<std::size_t>(kWindowFrames)) tempbuffer.pop_front();
}

void MicrophoneController::Update() {
  if (!isRecording || !hasMic) return;
  timer += Time::deltaTime();
  const Microphone& mic = Microphone::Current();
  // A microphone that went away (unplugged, permission withdrawn) leaves its clip holding the last
  // second it heard; reading on would replay that second as if it were still being said.
  if (clip == nullptr || !mic.IsRecording(deviceName)) {
    if (!reportedLost_)
      Log::Warning(Cat(Engine::Describe(this), ": the microphone \"", deviceName, "\" stopped recording; heard as silence"));
    reportedLost_ = true;
    PushFlag(false);
    return;
  }
  // The newest samples: the position is where the next sound will be written, so the 256 before it
  // are what was just said (the ones after it are a second old).
  std::array<float, kSamplesPerFrame> window{};
  clip->GetData(window, mic.GetPosition(deviceName) - kSamplesPerFrame);
  PushFlag(IsLoudFrame(window));
}

int MicrophoneController::loudFrames() const {
  return static_cast<int>(std::count(tempbuffer.begin(), tempbuffer.end(), true));
}

bool MicrophoneController::GetMicLoud() const {
  if (!isRecording || !hasMic) return false;
  return loudFrames() > kLoudFramesNeeded;
}

void MicrophoneController::DeclareOperations(OperationTable& ops) {
  ops.Add("StartRecording", &MicrophoneController::StartRecording);
  ops.Add("StopRecording", &MicrophoneController::StopRecording);
}

}  // namespace lotus

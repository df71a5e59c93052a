#pragma once
// Whether the visitor is making enough sound: one loudness flag per frame (the absolute sample values
// of the newest 256 samples add up to more than 3.0) over the last 256 frames, loud when more than
// 30 of them are. The pour-water chant and the couplet reading both ask it twice a second.
//
// The window is counted in frames, not seconds, so how long the sound must last depends on the frame
// rate; the games' own numbers were tuned for that.
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "platform/device/MicrophoneClip.h"
#include "platform/engine/Engine.h"

namespace lotus {

class MicrophoneController : public Behaviour<MicrophoneController> {
 public:
  static constexpr int kWindowFrames = 256;
  static constexpr int kSamplesPerFrame = 256;
  static constexpr float kLoudSampleSum = 3.0f;
  static constexpr int kLoudFramesNeeded = 30;  // more than this many
  static constexpr int kClipSeconds = 1;
  static constexpr int kFrequency = 44100;

  bool isRecording = false;
  bool hasMic = false;
  std::shared_ptr<MicrophoneClip> clip;
  std::string deviceName;
  float timer = 0;
  std::deque<bool> tempbuffer = std::deque<bool>(kWindowFrames, false);  // oldest first, kWindowFrames long

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void StartRecording();
  void StopRecording();
  bool GetMicLoud() const;

  // Whether one frame's samples count as loud; a sample that is not a finite number (a broken driver)
  // counts as silence.
  static bool IsLoudFrame(std::span<const float> samples);
  int loudFrames() const;

  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence FindMicrophone();
  void PushFlag(bool loud);

  bool reportedLost_ = false;
};

}  // namespace lotus

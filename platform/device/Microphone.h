#pragma once
// The phone's microphones as components see them: their names, and one recording at a time into a clip
// (a phone records from one microphone at once). A feeder (the virtual device, or the host) delivers
// the sound as samples at the recording's frequency; a looping recording writes round its clip, one
// that does not loop ends when the clip is full.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/device/MicrophoneClip.h"

namespace lotus {

class Microphone {
 public:
  static constexpr int kMaxLengthSeconds = 3600;
  static constexpr int kMaxFrequency = 192000;
  // 64 MiB of samples: a recording is a loudness window or a short take, never an archive.
  static constexpr long long kMaxSamples = 1ll << 24;

  static Microphone& Current();

  const std::vector<std::string>& devices() const { return devices_; }

  // An empty name means the first microphone. Refused with a log line and a null clip: an unknown
  // microphone, a length outside 1..kMaxLengthSeconds, a frequency outside 1..kMaxFrequency, more than
  // kMaxSamples in all. Starting while recording ends the old recording first.
  std::shared_ptr<MicrophoneClip> Start(const std::string& deviceName, bool loop, int lengthSec, int frequency);
  void End(const std::string& deviceName);
  bool IsRecording(const std::string& deviceName) const;
  // The sample the next sound is written to; 0 when that microphone is not recording.
  int GetPosition(const std::string& deviceName) const;

  // ---- what feeders use
  void SetDevices(std::vector<std::string> devices);
  // The frequency the samples are wanted at; 0 while nothing records.
  int recordingFrequency() const { return clip_ ? clip_->frequency() : 0; }
  // Sound that arrived since the last feed; ignored while nothing records.
  void Feed(std::span<const float> samples);

 private:
  bool Names(const std::string& deviceName) const;

  std::vector<std::string> devices_;
  std::string recordingDevice_;
  std::shared_ptr<MicrophoneClip> clip_;
  bool loop_ = false;
  int position_ = 0;
};

}  // namespace lotus

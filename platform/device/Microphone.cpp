/*
 * Records samples from a feeder into one clip at a time. Start picks a device, checks the format
 * and hands out a clip that the service goes on filling; Feed writes at position_ and advances it.
 * A set clip_ is what marks a recording as active, so ending one means dropping that reference and
 * resetting the device name and position with it.
 */
#include "platform/device/Microphone.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {

Microphone& Microphone::Current() { return Engine::Current().Service<Microphone>(); }

// An empty name stands for whichever device is recording; nothing matches while no clip is active.
bool Microphone::Names(const std::string& deviceName) const {
  if (!clip_) return false;
  return deviceName.empty() || deviceName == recordingDevice_;
}

std::shared_ptr<MicrophoneClip> Microphone::Start(const std::string& deviceName, bool loop, int lengthSec,
                                                  int frequency) {
  const std::string name = deviceName.empty() && !devices_.empty() ? devices_.front() : deviceName;
  if (std::find(devices_.begin(), devices_.end(), name) == devices_.end()) {
    Log::Warning(Cat("microphone: the phone has no microphone named \"", deviceName, "\"; nothing recorded"));
    return nullptr;
  }
  // The product is taken in 64 bits because two large ints could overflow before the comparison.
  // The checks come before any member changes, so a refused start leaves a running recording
  // alone.
  if (lengthSec < 1 || lengthSec > kMaxLengthSeconds || frequency < 1 || frequency > kMaxFrequency ||
      static_cast<long long>(lengthSec) * frequency > kMaxSamples) {
    Log::Warning(Cat("microphone: a recording of ", lengthSec, " s at ", frequency, " Hz refused; the length must lie in 1..",
                     kMaxLengthSeconds, " s, the frequency in 1..", kMaxFrequency, " Hz and the clip hold at most ",
                     kMaxSamples, " samples"));
    return nullptr;
  }
  // Replaces the clip of a recording still under way; a caller that holds the earlier clip keeps
  // it, but it gets no more samples.
  clip_ = std::make_shared<MicrophoneClip>(name, frequency, lengthSec * frequency);
  recordingDevice_ = name;
  loop_ = loop;
  position_ = 0;
  return clip_;
}

void Microphone::End(const std::string& deviceName) {
  if (!Names(deviceName)) return;
  clip_.reset();
  recordingDevice_.clear();
  position_ = 0;
}

bool Microphone::IsRecording(const std::string& deviceName) const { return Names(deviceName); }

int Microphone::GetPosition(const std::string& deviceName) const { return Names(deviceName) ? position_ : 0; }

void Microphone::SetDevices(std::vector<std::string> devices) {
  devices_ = std::move(devices);
  // End receives a reference to recordingDevice_ itself, which works because End compares the name
  // before it clears it.
  if (clip_ && std::find(devices_.begin(), devices_.end(), recordingDevice_) == devices_.end()) End(recordingDevice_);
}

void Microphone::Feed(std::span<const float> samples) {
  if (!clip_) return;
  const int length = clip_->samples();
  if (!loop_) {
    // At least 1 here, since a recording that reaches the end is closed at once. With length 100
    // and position 90, a block of 15 has its first 10 samples written and the recording ends; a
    // block of exactly 10 ends it too.
    const std::size_t room = static_cast<std::size_t>(length - position_);
    const bool fills = samples.size() >= room;
    clip_->Write(samples.first(std::min(samples.size(), room)), position_);
    if (fills) {
      // The clip keeps what was recorded; only the recording ends.
      clip_.reset();
      recordingDevice_.clear();
      position_ = 0;
      return;
    }
    position_ += static_cast<int>(samples.size());
    return;
  }
  clip_->Write(samples, position_);
  // The position wraps round the clip: at 90 of 100, a block of 25 moves it to 15. The sum is
  // 64-bit so that a large block cannot overflow it.
  position_ = static_cast<int>((static_cast<long long>(position_) + static_cast<long long>(samples.size())) % length);
}

}  // namespace lotus

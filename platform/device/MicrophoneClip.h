#pragma once
// The buffer a microphone records into: mono float samples at a sample rate, written by the microphone
// as sound arrives (from the start again when it loops) and read by components at any offset.
#include <span>
#include <string>
#include <vector>

namespace lotus {

class MicrophoneClip {
 public:
  MicrophoneClip(std::string name, int frequency, int lengthSamples)
      : name_(std::move(name)), frequency_(frequency), samples_(static_cast<std::size_t>(lengthSamples), 0.0f) {}

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return 1; }
  int samples() const { return static_cast<int>(samples_.size()); }

  // Fills `data` from the clip starting at `offsetSamples`, going round from the end to the start as
  // a looping recording does; any offset, negative or past the end, is taken round the clip.
  // False (and `data` untouched) for an empty clip.
  bool GetData(std::span<float> data, int offsetSamples) const;

  // The microphone's side: writes at `position` (within the clip), going round at the end.
  void Write(std::span<const float> samples, int position);

 private:
  std::string name_;
  int frequency_;
  std::vector<float> samples_;
};

}  // namespace lotus

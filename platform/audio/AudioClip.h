#pragma once
// Sound clips: a name and mono float samples at a sample rate. Clips are immutable once made and
// shared by every channel that holds them (SharedAudioClip), like a game engine's clip asset.
//
// Every way of making a clip checks what it is given and refuses, with a log line and a null clip,
// whatever a channel could not play: no samples, a rate outside 1..kMaxSampleRate, a sample that is not
// a finite number, more than kMaxSeconds of sound.
#include <memory>
#include <string>
#include <vector>

namespace lotus {

class AudioClip;
using SharedAudioClip = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kMaxSampleRate = 192000;
  static constexpr double kMaxSeconds = 600;  // sound effects and loops, never whole recordings

  // Samples nominally in [-1, 1]; louder ones are kept as they are (a mixer would clip them).
  static SharedAudioClip FromSamples(std::string name, int sampleRate, std::vector<float> samples);
  // A sine tone; the frequency must lie between 0 and half the sample rate so that it is not aliased.
  static SharedAudioClip Tone(std::string name, float frequency, float seconds, int sampleRate = 44100,
                              float amplitude = 0.5f);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  int sampleCount() const { return static_cast<int>(samples_.size()); }
  // Seconds; always above 0.
  double length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

 private:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace lotus

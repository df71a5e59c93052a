/*
 * Builds immutable clips from ready samples or from a generated sine tone, refusing bad input with
 * a warning and a null result. Tone checks its own arguments, fills a buffer and hands it to
 * FromSamples, so both ways end in the same checks and the same construction.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <numbers>

#include "platform/core/Log.h"

namespace lotus {

namespace {
void Refuse(const std::string& name, const std::string& why) {
  Log::Warning(Cat("audio clip \"", name, "\" refused: ", why));
}
}  // namespace

SharedAudioClip AudioClip::FromSamples(std::string name, int sampleRate, std::vector<float> samples) {
  if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
    Refuse(name, Cat("sample rate ", sampleRate, " is outside 1..", kMaxSampleRate));
    return nullptr;
  }
  if (samples.empty()) {
    Refuse(name, "it has no samples");
    return nullptr;
  }
  // Comparing counts avoids a division; at 44100 Hz the limit is 26460000 samples, and exactly
  // that many still pass.
  if (static_cast<double>(samples.size()) > kMaxSeconds * sampleRate) {
    Refuse(name, Cat("it lasts more than ", kMaxSeconds, " s"));
    return nullptr;
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!std::isfinite(samples[i])) {
      Refuse(name, Cat("sample ", i, " is not a finite number"));
      return nullptr;
    }
  }
  // The constructor is private, so std::make_shared could not call it.
  return SharedAudioClip(new AudioClip(std::move(name), sampleRate, std::move(samples)));
}

SharedAudioClip AudioClip::Tone(std::string name, float frequency, float seconds, int sampleRate, float amplitude) {
  // Checked before the rest because the frequency limit and the phase step below depend on a valid
  // rate.
  if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
    Refuse(name, Cat("sample rate ", sampleRate, " is outside 1..", kMaxSampleRate));
    return nullptr;
  }
  // The negated comparison also refuses NaN, which fails every ordered comparison; length and
  // amplitude are tested the same way.
  if (!(frequency >= 0.0f) || frequency > sampleRate / 2.0f) {
    Refuse(name, Cat("tone frequency ", frequency, " Hz is outside 0..", sampleRate / 2.0f, " Hz"));
    return nullptr;
  }
  if (!(seconds > 0.0f) || seconds > kMaxSeconds) {
    Refuse(name, Cat("tone length ", seconds, " s is outside (0, ", kMaxSeconds, "] s"));
    return nullptr;
  }
  if (!(amplitude >= 0.0f) || amplitude > 1.0f) {
    Refuse(name, Cat("tone amplitude ", amplitude, " is outside 0..1"));
    return nullptr;
  }
  // At least one sample, so a very short tone is not refused as empty: 0.00001 s at 44100 Hz is
  // 0.441 samples, which rounds to 0 and is raised to 1.
  const auto count = static_cast<std::size_t>(std::max(1.0, std::round(static_cast<double>(seconds) * sampleRate)));
  std::vector<float> samples(count);
  const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
  for (std::size_t i = 0; i < count; ++i) samples[i] = amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
  return FromSamples(std::move(name), sampleRate, std::move(samples));
}

}  // namespace lotus

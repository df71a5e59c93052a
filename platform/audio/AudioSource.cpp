/*
 * Keeps the playback state of a channel: Play starts the clock, Update advances it by frame time
 * and wraps or stops at the clip's end, and Stop rewinds it. Disabling and changing the clip both
 * go through Stop.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/engine/Engine.h"

namespace lotus {

// The play state is left out on purpose, so it takes its defaults: silent, at time 0, with a play
// count of 0.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      volume_(other.volume_) {}

void AudioSource::SetClip(SharedAudioClip clip) {
  // Setting the clip already held does not interrupt it.
  if (clip != clip_) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) {
    Log::Warning(Cat(Engine::Describe(this), ": volume is not a number; kept at ", volume_));
    return;
  }
  volume_ = Clamp01(volume);
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning(Cat(Engine::Describe(this), ": Play without a clip; nothing plays"));
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning(Cat(Engine::Describe(this), ": Play on a channel that is not active and enabled; nothing plays"));
    return;
  }
  playing_ = true;
  time_ = 0;
  playFrame_ = engine().frameCount();
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::OnEnable() {
  // Testing the clip first keeps an empty channel from logging Play's warning at each enable.
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (!playing_ || playFrame_ == engine().frameCount()) return;
  const double length = clip_ ? clip_->length() : 0.0;
  time_ += engine().deltaTime();
  if (time_ < length) return;
  // The remainder keeps the overshoot: a 2 s clip reaching 2.2 s goes on at 0.2 s.
  if (loop && length > 0) time_ = std::fmod(time_, length);
  else Stop();
}

}  // namespace lotus

#pragma once
// A sound channel on a scene object: holds one clip and plays it at a volume, once or looping.
//
// Nothing is sent to a speaker. The channel's state (which clip, how far in, at what volume, muted or
// not) is what the module's tests and the scenario runner read, and what a mixer would take.
//
// Play time advances by the scene's frame time in the channel's Update, starting with the frame after
// the one that called Play, so the same frames give the same time whatever the update order.
// A non-looping clip stops at its end; a looping one wraps. Deactivating the channel stops it.
// A template's copy takes the clip and the settings but starts silent.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace lotus {

class AudioSource : public Behaviour<AudioSource> {
 public:
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays each time the channel becomes active and enabled

  AudioSource() = default;
  AudioSource(const AudioSource& other);

  const SharedAudioClip& clip() const { return clip_; }
  // A new clip stops the old one: a channel never plays a clip that it no longer holds.
  void SetClip(SharedAudioClip clip);

  float volume() const { return volume_; }
  // Clamped to 0..1; a value that is not a number is refused with a log line.
  void SetVolume(float volume);

  // From the start, cutting off what was playing. Without a clip, or on a channel that is not active
  // and enabled, it logs and plays nothing.
  void Play();
  void Stop();

  bool isPlaying() const { return playing_; }
  // Seconds into the clip; 0 when stopped.
  double time() const { return time_; }
  // How often Play started the clip; tells a reader that a short clip played between two looks.
  std::uint64_t playCount() const { return playCount_; }
  // What a listener would hear now: the volume while playing and not muted, else 0.
  float audibleVolume() const { return playing_ && !mute ? volume_ : 0.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  SharedAudioClip clip_;
  float volume_ = 1.0f;
  bool playing_ = false;
  double time_ = 0;
  std::uint64_t playFrame_ = 0;
  std::uint64_t playCount_ = 0;
};

}  // namespace lotus

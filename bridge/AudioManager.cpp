/*
 * Plays clips by index on two audio sources that Start adds to the component's own object.
 * PlayAudio and PlayAudioLoop differ only in the channel they hand to PlayOn, which checks
 * channel, index and volume in that order before it touches the source, so a refused call leaves a
 * running sound as it was.
 */
#include "bridge/AudioManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

// Returned by reference so that Start can register through it; the reference is held by a service
// of the current engine, not by a C++ static.
Ref<AudioManager>& AudioManager::_instance() { return Engine::Current().Service<Statics>().registered; }

AudioManager* AudioManager::instance() {
  if (AudioManager* registered = _instance().Get()) return registered;
  return Engine::Current().FindObjectOfType<AudioManager>();
}

void AudioManager::Start() {
  if (!_instance()) _instance() = Ref<AudioManager>(this);
  audioSource = Ref<AudioSource>(gameObject().AddComponent<AudioSource>());
  AudioSource* looping = gameObject().AddComponent<AudioSource>();
  looping->loop = true;
  audioSource_loop = Ref<AudioSource>(looping);
}

void AudioManager::PlayAudio(int audioIndex, float volume) { PlayOn(audioSource, "PlayAudio", audioIndex, volume); }

void AudioManager::PlayAudioLoop(int audioIndex, float volume) {
  PlayOn(audioSource_loop, "PlayAudioLoop", audioIndex, volume);
}

void AudioManager::StopAudioLoop() {
  if (AudioSource* channel = audioSource_loop.Get()) channel->Stop();
  else Log::Warning(Cat(Engine::Describe(this), ": StopAudioLoop without a looping channel (the component has not started)"));
}

void AudioManager::PlayOn(const Ref<AudioSource>& channel, const char* what, int audioIndex, float volume) {
  AudioSource* source = channel.Get();
  if (source == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": ", what, " without its channel (the component has not started); nothing played"));
    return;
  }
  // With 3 clips, 0 to 2 pass while -1 and 3 are refused; an empty list refuses every index.
  if (audioIndex < 0 || static_cast<std::size_t>(audioIndex) >= clips.size()) {
    Log::Error(Cat(Engine::Describe(this), ": ", what, "(", audioIndex, ", ", volume, "): index ", audioIndex,
                   " is outside the ", clips.size(), " clips; nothing played"));
    return;
  }
  if (std::isnan(volume)) {
    Log::Error(Cat(Engine::Describe(this), ": ", what, "(", audioIndex, "): volume is not a number; nothing played"));
    return;
  }
  // A channel holds one clip at a time, so a new call takes over the channel's previous sound.
  source->SetClip(clips[static_cast<std::size_t>(audioIndex)]);
  source->SetVolume(volume);
  source->Play();
}

void AudioManager::DeclareOperations(OperationTable& ops) { ops.Add("StopAudioLoop", &AudioManager::StopAudioLoop); }

}  // namespace lotus

#pragma once
// The scenes' sound player: a list of clips addressed by index and two channels on its own object,
// a one-shot one and a looping one, made when the component starts.
//
// The first sound player that starts is registered as `_instance`; later ones keep working on their
// own channels but are not registered. `instance` gives the registered one while it lives, otherwise
// the first one found among the active scene objects (without registering it).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace lotus {

class AudioManager : public Behaviour<AudioManager> {
 public:
  static AudioManager* instance();
  static Ref<AudioManager>& _instance();

  std::vector<SharedAudioClip> clips;
  Ref<AudioSource> audioSource;
  Ref<AudioSource> audioSource_loop;

  // An index outside `clips`, a volume that is not a number, or a call before the component started
  // is the caller's error: logged, and nothing changes.
  void PlayAudio(int audioIndex, float volume);
  void PlayAudioLoop(int audioIndex, float volume);
  void StopAudioLoop();

  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  struct Statics {
    Ref<AudioManager> registered;
  };
  void PlayOn(const Ref<AudioSource>& channel, const char* what, int audioIndex, float volume);
};

}  // namespace lotus

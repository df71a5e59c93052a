#pragma once
// The mute toggle: two buttons of which one is shown at a time, and the sound channel that they mute.
// The buttons reach it by the operation names "OnClickMuteButton" and "OnClickUnmuteButton".
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace lotus {

class MuteButtonController : public Behaviour<MuteButtonController> {
 public:
  Ref<SceneObject> muteButton;
  Ref<SceneObject> unmuteButton;
  Ref<AudioSource> audioSource;

  // With one of the three missing from the scene data, the click is logged and changes nothing, so
  // the buttons never disagree with the channel.
  void OnClickMuteButton();
  void OnClickUnmuteButton();

  static void DeclareOperations(OperationTable& ops);

 private:
  void SetMuted(bool muted, const char* what);
};

}  // namespace lotus

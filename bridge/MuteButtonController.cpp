/*
 * Both click handlers go through SetMuted, which resolves all three references before changing any
 * of them. The channel's mute flag and the two buttons therefore change together or not at all.
 */
#include "bridge/MuteButtonController.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

void MuteButtonController::OnClickMuteButton() { SetMuted(true, "OnClickMuteButton"); }
void MuteButtonController::OnClickUnmuteButton() { SetMuted(false, "OnClickUnmuteButton"); }

void MuteButtonController::SetMuted(bool muted, const char* what) {
  SceneObject* mute = muteButton.Get();
  SceneObject* unmute = unmuteButton.Get();
  AudioSource* channel = audioSource.Get();
  if (mute == nullptr || unmute == nullptr || channel == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": ", what, " ignored: ", mute == nullptr ? "muteButton " : "",
                     unmute == nullptr ? "unmuteButton " : "", channel == nullptr ? "audioSource " : "",
                     "missing from the scene data"));
    return;
  }
  // Muting hides the mute button and shows the unmute button; unmuting does the reverse. Repeating
  // the same click sets the same state again.
  channel->mute = muted;
  mute->SetActive(!muted);
  unmute->SetActive(muted);
}

void MuteButtonController::DeclareOperations(OperationTable& ops) {
  ops.Add("OnClickMuteButton", &MuteButtonController::OnClickMuteButton);
  ops.Add("OnClickUnmuteButton", &MuteButtonController::OnClickUnmuteButton);
}

}  // namespace lotus

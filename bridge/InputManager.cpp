/*
 * Turns both volume keys into the same swipe on the catch game's UI, found once in Awake.
 */
#include "bridge/InputManager.h"

#include "bridge/CatchSwipeTarget.h"
#include "platform/core/Log.h"

namespace lotus {

void InputManager::Awake() {
  CatchSwipeTarget* ui = engine().FindObjectOfType<CatchSwipeTarget>();
  // The interface is no Component, so this casts across to the object's component base, and Throw
  // casts back; a failed search stays null through both.
  mCatchUIManager = Ref<Component>(dynamic_cast<Component*>(ui));
}

void InputManager::OnVolumeKeyUp(const std::string&) { Throw("OnVolumeKeyUp"); }
void InputManager::OnVolumeKeyDown(const std::string&) { Throw("OnVolumeKeyDown"); }

void InputManager::Throw(const char* key) {
  Log::Info(key);
  if (auto* ui = dynamic_cast<CatchSwipeTarget*>(mCatchUIManager.Get())) ui->OnSwipe(kVolumeKeySwipe);
}

void InputManager::DeclareOperations(OperationTable& ops) {
  ops.Add("OnVolumeKeyUp", &InputManager::OnVolumeKeyUp);
  ops.Add("OnVolumeKeyDown", &InputManager::OnVolumeKeyDown);
}

}  // namespace lotus

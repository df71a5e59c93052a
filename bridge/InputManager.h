#pragma once
// The receiver of the volume keys that the host app forwards by name ("OnVolumeKeyUp",
// "OnVolumeKeyDown", text argument ignored) to the scene object that holds it, in the catch scene.
// Each key throws as a swipe of kVolumeKeySwipe through the catch game's UI, which is looked up by type
// once, in the first start-up phase; without one the key only leaves its log line.
#include <string>

#include "platform/engine/Engine.h"

namespace lotus {

class CatchSwipeTarget;

class InputManager : public Behaviour<InputManager> {
 public:
  static constexpr float kVolumeKeySwipe = 0.5f;

  // The component that implements CatchSwipeTarget.
  Ref<Component> mCatchUIManager;

  void OnVolumeKeyUp(const std::string& arg);
  void OnVolumeKeyDown(const std::string& arg);

  void Awake() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  void Throw(const char* key);
};

}  // namespace lotus

#pragma once
// The object the visitor selected last on the canvas (one per engine: Engine::Current().Service<UiSelection>()).
// The event system keeps no selection of its own, so what selects something (a scene that presses a
// Toggle, a test) records it here; TouchDetect reads it to keep a tap on a toggle from counting.
#include "platform/engine/Ref.h"

namespace lotus {

class SceneObject;

class UiSelection {
 public:
  static UiSelection& Current();

  void Select(SceneObject* object);
  SceneObject* selected() const { return selected_.Get(); }

 private:
  Ref<SceneObject> selected_;
};

}  // namespace lotus

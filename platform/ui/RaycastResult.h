#pragma once
// One graphic under a screen point, as the event system's ray cast finds it.
#include "platform/core/Vector.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Canvas;
class Graphic;
class SceneObject;

struct RaycastResult {
  Ref<SceneObject> gameObject;  // the graphic's object
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;           // the root canvas it is drawn in
  Vector2 screenPosition;
  Vector3 worldPosition;  // the point of the graphic's plane under the screen point
  float distance = 0;     // along the line of sight (0 for overlays)
  int sortingOrder = 0;
  int depth = 0;  // place in its canvas's hierarchy order: later (higher) draws on top

  bool isValid() const { return gameObject.Get() != nullptr; }
};

}  // namespace lotus

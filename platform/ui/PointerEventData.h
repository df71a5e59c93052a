#pragma once
// What a pointer handler is told about one pointer (a finger) at one event.
#include "platform/core/Vector.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RaycastResult.h"

namespace lotus {

class SceneObject;

enum class InputButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin at the bottom left
  Vector2 delta;          // since this pointer's previous event
  Vector2 pressPosition;  // where it went down
  InputButton button = InputButton::Left;

  Ref<SceneObject> pointerPress;     // what got the press (its down handler, else its click handler)
  Ref<SceneObject> rawPointerPress;  // the object hit at the press
  Ref<SceneObject> pointerDrag;      // what gets the drag events
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool dragging = false;
  bool eligibleForClick = false;  // still a tap: no drag has begun since the press
};

}  // namespace lotus

/*
 * Works out a control's state at each call from its flag, its enabled state and the canvas groups
 * above; only the pressing pointer's id is kept.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace lotus {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && EffectiveInteractable(gameObject());
}

SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  return pressedBy_ != kNone ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (IsInteractable()) pressedBy_ = data.pointerId;
}

void Selectable::OnPointerUp(PointerEventData& data) {
  // Another finger's release leaves the press in place.
  if (pressedBy_ == data.pointerId) pressedBy_ = kNone;
}

}  // namespace lotus

/*
 * Keeps an on/off flag and mirrors it in the graphic's enabled state. SetIsOn updates both before
 * it notifies, so listeners see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace lotus {

void Toggle::DeclareOperations(OperationTable& ops) {
  ops.Add("SetIsOn", &Toggle::SetIsOn);
  ops.Add("SetInteractable", &Toggle::SetInteractable);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  // A listener that sets the same value again does not set off another round.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button == InputButton::Left && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace lotus

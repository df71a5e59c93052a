/*
 * Runs a button's click from Press or a left pointer click, only while it is interactable; a
 * refused Press is logged, a refused pointer click is not.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"

namespace lotus {

void Button::DeclareOperations(OperationTable& ops) {
  ops.Add("Press", &Button::Press);
  ops.Add("SetInteractable", &Button::SetInteractable);
}

void Button::Press() {
  if (!IsInteractable()) {
    Log::Info(Cat(Engine::Describe(this), " is not interactable; the press does nothing"));
    return;
  }
  Click();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button == InputButton::Left && IsInteractable()) Click();
}

void Button::Click() {
  // Counted before the handlers run, so a handler reading clickCount() already sees this click.
  ++clicks_;
  onClick.Invoke();
}

}  // namespace lotus

/*
 * Keeps a field's text, its focus and what is displayed for it. SetTextAndNotify relies on
 * SetTextWithoutNotify to repair, cut, store and show the text, then raises its event with the
 * stored result, not with the text handed in.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/ui/CodePoints.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace lotus {

void InputField::DeclareOperations(OperationTable& ops) {
  ops.Add("SetText", [](Component& c, const std::string& s) { static_cast<InputField&>(c).SetTextAndNotify(s); });
  ops.Add("EndEdit", &InputField::DeactivateInputField);
  ops.Add("SetInteractable", &InputField::SetInteractable);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  std::string clean;
  if (!IsValidUtf8(text)) {
    Log::Warning(Cat(Engine::Describe(this), ": typed text is not well-formed UTF-8; broken sequences kept as U+FFFD"));
    clean = SanitizeUtf8(text);
    // The view now points into clean, which is declared outside this block so that it outlives the
    // copy into text_.
    text = clean;
  }
  if (characterLimit > 0) text = FirstCodePoints(text, static_cast<std::size_t>(characterLimit));
  text_.assign(text);
  Show();
}

void InputField::SetTextAndNotify(std::string_view text) {
  SetTextWithoutNotify(text);
  const std::string kept = text_;  // a listener may change the field again
  onValueChanged.Invoke(kept);
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event is raised, so a listener that calls this method again returns at once
  // instead of raising it twice.
  focused_ = false;
  const std::string kept = text_;
  onEndEdit.Invoke(kept);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button == InputButton::Left) ActivateInputField();
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

}  // namespace lotus

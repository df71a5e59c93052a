#pragma once
// A one-line text entry (the search bar). A click focuses it; the scenario runner's `type` and the
// host's keyboard hand it whole texts through SetTextAndNotify. Its text component shows the text and
// the placeholder shows while the text is empty.
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace lotus {

class Text;

class InputField : public Behaviour<InputField, Selectable>, public IPointerClickHandler {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  // Most code points the text keeps (an emoji is one); 0 or less: no limit.
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;

  const std::string& text() const { return text_; }
  // Both repair UTF-8 that is not well-formed (logged) and cut the text at characterLimit.
  void SetTextWithoutNotify(std::string_view text);
  // Raises onValueChanged once with the text as kept, even when it did not change: the visitor
  // entered it.
  void SetTextAndNotify(std::string_view text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Leaves the field and raises onEndEdit, when it was focused.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& data) override;
  void Awake() override { Show(); }

  static void DeclareOperations(OperationTable& ops);

 private:
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace lotus

#pragma once
// A button: onClick runs when a pointer that went down on it comes up over it without having
// dragged, while it is interactable. Scene data binds onClick to operations by name.
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace lotus {

class Button : public Behaviour<Button, Selectable>, public IPointerClickHandler {
 public:
  Event<> onClick;

  // Runs onClick when interactable (with a log line when not); what a tap ends in.
  void Press();
  // How often onClick ran, for checks.
  int clickCount() const { return clicks_; }

  void OnPointerClick(PointerEventData& data) override;

  static void DeclareOperations(OperationTable& ops);

 private:
  void Click();
  int clicks_ = 0;
};

}  // namespace lotus

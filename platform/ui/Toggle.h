#pragma once
// An on/off switch: a click flips it. Its graphic (a check mark) is enabled while it is on.
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace lotus {

class Toggle : public Behaviour<Toggle, Selectable>, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& data) override;
  void Awake() override { ShowState(); }

  static void DeclareOperations(OperationTable& ops);

 private:
  void ShowState();
  bool isOn_ = false;
};

}  // namespace lotus

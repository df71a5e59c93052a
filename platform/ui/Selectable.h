#pragma once
// The base of the controls a visitor presses: whether it can be used now, and whether a pointer is
// holding it down (for a pressed look).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace lotus {

class Graphic;

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // what a renderer tints by state

  // Interactable, active and enabled, and every canvas group above allows interaction.
  bool IsInteractable() const;
  SelectionState state() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override { pressedBy_ = kNone; }

 protected:
  static constexpr int kNone = -1000000;
  void SetInteractable(bool on) { interactable = on; }

 private:
  int pressedBy_ = kNone;  // the pointer holding it down
};

}  // namespace lotus

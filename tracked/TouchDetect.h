#pragma once
// Press, release, tap and vertical swipe of a canvas element, raised as events shared by every
// instance (the catch game listens). A release only counts as a tap or a swipe after a press on the
// element; a swipe's magnitude is its vertical travel as a fraction of the screen height. A release
// while the selected object (UiSelection) is named "Toggle" is not a tap.
//
// The events are shared by every instance of the run (the current engine) and outlive its scenes:
// listeners belong to a component and are dropped with it, and scenes remove theirs when they end.
#include "platform/core/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace lotus {

class TouchDetect : public Behaviour<TouchDetect>, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static Event<>& onTap();
  static Event<float>& onSwipe();
  static Event<>& onMouseDown();
  static Event<>& onMouseUp();
  // Drops every listener of the four events owned by `owner`.
  static void RemoveListeners(const Component& owner);

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  bool isMouseDown() const { return isMouseDown_; }

 private:
  bool isMouseDown_ = false;
  Vector3 mouseDownPos_;
};

}  // namespace lotus

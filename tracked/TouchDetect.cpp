/*
 * Turns the press and release of an element into four events that are reached through the current
 * engine. A press stores its position, and the release that follows is compared with it to give
 * the swipe length before the tap is considered.
 */
#include "tracked/TouchDetect.h"

#include <cmath>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PointerEventData.h"
#include "tracked/UiSelection.h"

namespace lotus {

namespace {
// One set per engine, so no listener outlives the run it belongs to.
struct TouchDetectEvents {
  Event<> tap;
  Event<float> swipe;
  Event<> mouseDown;
  Event<> mouseUp;
};
TouchDetectEvents& Events() { return Engine::Current().Service<TouchDetectEvents>(); }
}  // namespace

Event<>& TouchDetect::onTap() { return Events().tap; }
Event<float>& TouchDetect::onSwipe() { return Events().swipe; }
Event<>& TouchDetect::onMouseDown() { return Events().mouseDown; }
Event<>& TouchDetect::onMouseUp() { return Events().mouseUp; }

void TouchDetect::RemoveListeners(const Component& owner) {
  onTap().RemoveOwner(owner);
  onSwipe().RemoveOwner(owner);
  onMouseDown().RemoveOwner(owner);
  onMouseUp().RemoveOwner(owner);
}

void TouchDetect::OnPointerDown(PointerEventData& data) {
  // Listeners run before the flag is set, so isMouseDown() does not yet reflect this press inside
  // them.
  onMouseDown().Invoke();
  isMouseDown_ = true;
  mouseDownPos_ = {data.position.x, data.position.y, 0};
}

void TouchDetect::OnPointerUp(PointerEventData& data) {
  onMouseUp().Invoke();
  if (!isMouseDown_) return;
  isMouseDown_ = false;
  if (onSwipe().size() > 0) {
    const float height = static_cast<float>(Device::Current().screenHeight());
    // Pressing at y 300 and releasing at y 700 on a screen 1000 high gives 0.4; the direction is
    // lost. No minimum applies, so a plain tap also raises a swipe, and a long swipe can still
    // count as a tap.
    onSwipe().Invoke(std::fabs(mouseDownPos_.y - data.position.y) / height);
  }
  const SceneObject* selected = UiSelection::Current().selected();
  if (selected == nullptr || selected->name() != "Toggle") onTap().Invoke();
}

}  // namespace lotus

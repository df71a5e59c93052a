#pragma once
// Pointers to UI handlers (Engine::Current().Service<EventSystem>(), there from the first canvas on).
//
// At each Phase::Input, after the touch screen latched, every finger's step becomes pointer events;
// InjectPointer feeds the same path directly. Per pointer id, separately (so two fingers can pinch):
//   down: ray cast (GraphicRaycast.h); OnPointerDown goes to the first object up from the hit with a
//     down handler; the press target is that object, else the first with a click handler; the drag
//     target is the first object up from the hit with a drag handler.
//   move: once the pointer is kDragThreshold pixels or more from where it went down, OnBeginDrag then
//     OnDrag on the drag target; from then on the press is no longer a tap: the press target gets
//     OnPointerUp at once if it is not the drag target, and nothing clicks at release.
//   up: OnPointerUp on the press target; OnPointerClick on it when it is still a tap and the first
//     click handler up from the object under the pointer is that same object; OnEndDrag if dragging.
//   cancel: as up, without the click.
// Targets are held by handle and each call first checks its object is still alive, active and not
// being destroyed, so a target destroyed mid-press just gets nothing more.
#include <memory>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

namespace lotus {

class Button;
class Engine;

enum class PointerPhase { Down, Move, Up, Cancel };

class EventSystem {
 public:
  static constexpr float kDragThreshold = 10;  // pixels
  // The pointer Click taps with; finger ids are never negative.
  static constexpr int kClickPointerId = -2;

  static EventSystem& Current();

  EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // One pointer event, handled now. A down for a pointer that is down cancels it first; a move, up or
  // cancel for one that is not down is ignored with a log line, and so is a position not finite.
  void InjectPointer(int id, PointerPhase phase, const Vector2& screenPosition);

  // Whether the pointer is over a UI graphic: while it is down, and in the frame it came up.
  bool IsPointerOverUI(int id) const;
  // Every graphic under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(const Vector2& screen) const;
  // The pointer's data while it is down (and in the frame it came up), else null; for gestures.
  const PointerEventData* Pointer(int id) const;

  // Clicks a button as a tap would, for scenario scripts. Refused with a log line (false) when the
  // button is inactive, not interactable (itself or by a canvas group), or covered at its centre by
  // another graphic that takes the tap. On screen, its centre is tapped (down and up through the
  // normal path); off screen, or where nothing of it can be hit, onClick is run directly.
  bool Click(Button& button);

  // One input step; the engine calls it at Phase::Input.
  void Step();

 private:
  struct PointerState {
    PointerEventData data;
    bool released = false;  // came up this step; kept so IsPointerOverUI still sees it
    bool fromTouch = false;
  };

  PointerState* Find(int id);
  const PointerState* Find(int id) const;
  void Down(int id, const Vector2& position, bool fromTouch);
  void Move(PointerState& p, const Vector2& position);
  void Release(PointerState& p, const Vector2& position, bool cancelled);
  void Recast(PointerState& p);
  void FeedTouches();

  Engine& engine_;
  // Held by pointer: a handler that injects more pointers must not move the state being dispatched.
  std::vector<std::unique_ptr<PointerState>> pointers_;
};

}  // namespace lotus

/*
 * Turns touches and injected pointer events into calls on UI handlers. Both sources meet in Down,
 * Move and Release, which keep one PointerState per pointer id, ray cast at the new position and
 * dispatch through Execute. Down fixes the press and drag targets, and the later steps work from
 * those stored handles while the current raycast follows the pointer. A released state stays in
 * pointers_ until the next Step drops it. Click checks a button and then sends a tap along the
 * same path.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/TouchScreen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/GraphicRaycast.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {

SceneObject* Alive(const Ref<SceneObject>& ref) {
  SceneObject* o = ref.Get();
  return o != nullptr && !o->IsDestroying() && o->activeInHierarchy() ? o : nullptr;
}

template <typename I>
bool HasHandler(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()) != nullptr) return true;
  return false;
}

// A disabled handler does not stop the search: the walk goes on to the parent, so an ancestor can
// take the event instead.
template <typename I>
SceneObject* FirstHandlerUp(SceneObject* from) {
  for (SceneObject* o = from; o != nullptr; o = o->parent())
    if (!o->IsDestroying() && o->activeInHierarchy() && HasHandler<I>(*o)) return o;
  return nullptr;
}

// Every handler of the target object, each guarded: one that throws is logged and the rest still run.
template <typename I>
void Execute(const Ref<SceneObject>& target, void (I::*method)(PointerEventData&), PointerEventData& data,
             const char* what) {
  SceneObject* o = Alive(target);
  if (o == nullptr) return;
  // Handlers are gathered as handles before any is called, because a call may add or destroy
  // components and so upset a loop over components(). Each one is checked again just before its
  // turn, so a handler disabled by an earlier one is skipped.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : o->components())
    if (dynamic_cast<I*>(c.get()) != nullptr) handlers.emplace_back(c.get());
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    Engine::Guard(what, c, [&] { (dynamic_cast<I*>(c)->*method)(data); });
  }
}

const char* ToString(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down: return "down";
    case PointerPhase::Move: return "move";
    case PointerPhase::Up: return "up";
    case PointerPhase::Cancel: return "cancel";
  }
  return "down";
}

}  // namespace

EventSystem& EventSystem::Current() { return Engine::Current().Service<EventSystem>(); }

EventSystem::EventSystem() : engine_(Engine::Current()) {
  // The touch screen's handler must come first, so that this step sees the touches of this frame.
  engine_.Service<TouchScreen>();
  engine_.AddPhaseHandler(Phase::Input, [this] { Step(); });
}

EventSystem::PointerState* EventSystem::Find(int id) {
  for (auto& p : pointers_)
    if (p->data.pointerId == id) return p.get();
  return nullptr;
}

const EventSystem::PointerState* EventSystem::Find(int id) const {
  for (const auto& p : pointers_)
    if (p->data.pointerId == id) return p.get();
  return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screen) const {
  return RaycastGraphics(engine_.Service<CanvasRegistry>(), screen);
}

bool EventSystem::IsPointerOverUI(int id) const {
  const PointerState* p = Find(id);
  return p != nullptr && Alive(p->data.pointerCurrentRaycast.gameObject) != nullptr;
}

const PointerEventData* EventSystem::Pointer(int id) const {
  const PointerState* p = Find(id);
  return p != nullptr ? &p->data : nullptr;
}

// ---------------------------------------------------------------- pointer steps

void EventSystem::Recast(PointerState& p) {
  // RaycastAll lists the topmost hit first. With no hit the result is reset, so IsPointerOverUI
  // turns false rather than remembering the last graphic.
  std::vector<RaycastResult> hits = RaycastAll(p.data.position);
  p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : std::move(hits.front());
}

void EventSystem::Down(int id, const Vector2& position, bool fromTouch) {
  PointerState* p = Find(id);
  // The old press ends at its last known position, without a click, before its state is
  // overwritten; otherwise its targets would never get their up or end-drag.
  if (p != nullptr && !p->released) Release(*p, p->data.position, true);
  if (p == nullptr) {
    pointers_.push_back(std::make_unique<PointerState>());
    p = pointers_.back().get();
  }
  *p = PointerState{};
  p->fromTouch = fromTouch;
  PointerEventData& d = p->data;
  d.pointerId = id;
  d.position = d.pressPosition = position;
  d.eligibleForClick = true;
  Recast(*p);
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  SceneObject* hit = d.pointerCurrentRaycast.gameObject.Get();
  SceneObject* downTarget = FirstHandlerUp<IPointerDownHandler>(hit);
  d.rawPointerPress = Ref<SceneObject>(hit);
  // Without a down handler the click handler becomes the press target, so it still gets
  // OnPointerUp if it handles that, and Release can match it for the click. When a down handler is
  // found first, a click follows only if that same object is also the first click handler.
  d.pointerPress = Ref<SceneObject>(downTarget != nullptr ? downTarget : FirstHandlerUp<IPointerClickHandler>(hit));
  d.pointerDrag = Ref<SceneObject>(FirstHandlerUp<IDragHandler>(hit));
  if (downTarget != nullptr) Execute(Ref<SceneObject>(downTarget), &IPointerDownHandler::OnPointerDown, d, "OnPointerDown");
}

void EventSystem::Move(PointerState& p, const Vector2& position) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  Recast(p);
  // The raycast is already up to date here, but a pointer that did not move sends no OnDrag.
  // Without a live drag target no drag starts either, so the press stays eligible for a click
  // however far it travels.
  if (d.delta == Vector2::Zero() || Alive(d.pointerDrag) == nullptr) return;
  // Squared lengths avoid a root: a move of (6, 8) from the press gives 100, which just reaches
  // the threshold of 10 pixels.
  if (!d.dragging && SqrMagnitude(position - d.pressPosition) >= kDragThreshold * kDragThreshold) {
    d.dragging = true;
    d.eligibleForClick = false;
    Execute(d.pointerDrag, &IBeginDragHandler::OnBeginDrag, d, "OnBeginDrag");
    // Clearing the press target after its early OnPointerUp keeps Release from sending a second
    // one. If press and drag share one object, the up waits for the release.
    if (!(d.pointerPress == d.pointerDrag)) {
      Execute(d.pointerPress, &IPointerUpHandler::OnPointerUp, d, "OnPointerUp");
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  if (d.dragging) Execute(d.pointerDrag, &IDragHandler::OnDrag, d, "OnDrag");
}

void EventSystem::Release(PointerState& p, const Vector2& position, bool cancelled) {
  PointerEventData& d = p.data;
  // The last stretch goes through Move, so it can still start a drag: a press at (100, 100) let go
  // at (100, 115) on a draggable object drags and does not click. At an unchanged position only
  // the raycast is renewed, as the UI may have moved under the pointer.
  if (position != d.position) Move(p, position);
  else Recast(p);
  Execute(d.pointerPress, &IPointerUpHandler::OnPointerUp, d, "OnPointerUp");
  if (!cancelled && d.eligibleForClick) {
    SceneObject* clickTarget = FirstHandlerUp<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.Get());
    if (clickTarget != nullptr && Ref<SceneObject>(clickTarget) == d.pointerPress)
      Execute(d.pointerPress, &IPointerClickHandler::OnPointerClick, d, "OnPointerClick");
  }
  if (d.dragging) Execute(d.pointerDrag, &IEndDragHandler::OnEndDrag, d, "OnEndDrag");
  // Only the press and drag fields are cleared. The current raycast stays for IsPointerOverUI, and
  // the released flag makes later moves and ups for this id be ignored until a new down.
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  d.dragging = false;
  d.eligibleForClick = false;
  p.released = true;
}

void EventSystem::InjectPointer(int id, PointerPhase phase, const Vector2& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    Log::Warning(Cat("pointer ", ToString(phase), " of pointer ", id, " ignored: position (", position.x, ", ",
                     position.y, ") is not finite"));
    return;
  }
  if (phase == PointerPhase::Down) {
    Down(id, position, false);
    return;
  }
  PointerState* p = Find(id);
  if (p == nullptr || p->released) {
    Log::Warning(Cat("pointer ", ToString(phase), " of pointer ", id, " ignored: it is not down"));
    return;
  }
  if (phase == PointerPhase::Move) Move(*p, position);
  else Release(*p, position, phase == PointerPhase::Cancel);
}

// ---------------------------------------------------------------- the frame's step

void EventSystem::Step() {
  // States are erased here, before this step dispatches anything, and not in Release, whose
  // callers still hold references to them.
  std::erase_if(pointers_, [](const std::unique_ptr<PointerState>& p) { return p->released; });
  FeedTouches();
}

void EventSystem::FeedTouches() {
  // A local list, so handlers run from the loop cannot change it while it is being walked.
  const std::vector<Touch> touches = engine_.Service<TouchScreen>().touches();
  for (const Touch& t : touches) {
    PointerState* p = Find(t.fingerId);
    const bool down = p != nullptr && !p->released;
    switch (t.phase) {
      // Began needs no check for a pointer that is already down, since Down cancels that press
      // itself.
      case TouchPhase::Began: Down(t.fingerId, t.position, true); break;
      case TouchPhase::Moved: if (down) Move(*p, t.position); break;
      // A resting finger is cast again because the UI beneath it may have changed.
      case TouchPhase::Stationary: if (down) Recast(*p); break;
      case TouchPhase::Ended: if (down) Release(*p, t.position, false); break;
      case TouchPhase::Canceled: if (down) Release(*p, p->data.position, true); break;
    }
  }
  // A finger the touch screen no longer reports went away without an end: its press is cancelled.
  for (std::size_t i = 0; i < pointers_.size(); ++i) {
    // The loop goes by index because a handler run by Release may inject a new pointer and grow
    // the vector, which would invalidate iterators.
    PointerState& p = *pointers_[i];
    if (!p.fromTouch || p.released) continue;
    bool reported = false;
    for (const Touch& t : touches) reported = reported || t.fingerId == p.data.pointerId;
    if (!reported) Release(p, p.data.position, true);
  }
}

// ---------------------------------------------------------------- scripted clicks

namespace {
bool OnScreen(RectTransform& rect, const Vector3& screen) {
  const Canvas* canvas = rect.canvas();
  if (canvas == nullptr || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  const Camera* camera = canvas->effectiveMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
  // A canvas that needs a camera but has none is mapped like an overlay, so its point says nothing
  // about real pixels.
  if (camera == nullptr && canvas->effectiveMode() != RenderMode::ScreenSpaceOverlay) return false;
  if (camera != nullptr && !(screen.z > 0)) return false;
  const Vector2 pixels = camera != nullptr ? Vector2{static_cast<float>(camera->pixelWidth()),
                                                     static_cast<float>(camera->pixelHeight())}
                                           : canvas->pixelSize();
  // The upper edges are exclusive: on a 1920 pixel wide screen, x = 1919.5 is inside and 1920 is
  // not.
  return screen.x >= 0 && screen.y >= 0 && screen.x < pixels.x && screen.y < pixels.y;
}
}  // namespace

bool EventSystem::Click(Button& button) {
  const std::string who = Engine::Describe(&button);
  if (!button.isActiveAndEnabled()) {
    Log::Warning(Cat("click refused: ", who, " is not active and enabled"));
    return false;
  }
  if (!button.IsInteractable()) {
    Log::Warning(Cat("click refused: ", who, " is not interactable (itself or by a canvas group)"));
    return false;
  }
  if (RectTransform* rect = button.gameObject().GetComponent<RectTransform>()) {
    const Vector3 centre = CanvasToScreenPoint(*rect, rect->rect().center());
    const Vector2 at{centre.x, centre.y};
    if (OnScreen(*rect, centre)) {
      const std::vector<RaycastResult> hits = RaycastAll(at);
      for (std::size_t i = 0; i < hits.size(); ++i) {
        // A hit on a child, such as a label, resolves to the button and does not count as cover.
        // If the button is first found at a later index, something else is on top and the click is
        // refused.
        if (FirstHandlerUp<IPointerClickHandler>(hits[i].gameObject.Get()) != &button.gameObject()) continue;
        if (i > 0) {
          const SceneObject* top = hits.front().gameObject.Get();
          Log::Warning(Cat("click refused: ", who, " is covered at its centre by \"", top->name(), "\""));
          return false;
        }
        const int before = button.clickCount();
        InjectPointer(kClickPointerId, PointerPhase::Down, at);
        InjectPointer(kClickPointerId, PointerPhase::Up, at);
        // The count shows whether the tap really became a click; a handler may have disabled the
        // button between down and up, for instance.
        return button.clickCount() > before;
      }
    }
  }
  // Reached when the button has no rect, its centre is off screen, or no hit there resolves to it.
  Log::Info(Cat(who, " cannot be tapped where it is; its onClick is run directly"));
  button.Press();
  return true;
}

}  // namespace lotus

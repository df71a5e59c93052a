/*
 * Checks finger events as feeders report them, queues the good ones, and once a frame turns the
 * queue into the touches that components read. Two records of the fingers run side by side:
 * downAfterQueue_ changes as soon as an event is accepted, while touches_ changes only in Latch.
 * Accept judges by the first, so events must be fed in the order they happened.
 */
#include "platform/device/TouchScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {

const char* ToString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "Canceled";
}

TouchScreen& TouchScreen::Current() { return Engine::Current().Service<TouchScreen>(); }

TouchScreen::TouchScreen() {
  // With no current engine no handler is registered, and queued events wait until Latch is called
  // directly.
  if (Engine* engine = Engine::CurrentOrNull()) engine->AddPhaseHandler(Phase::Input, [this] { Latch(); });
}

Touch TouchScreen::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    Log::Warning(Cat("touch ", index, " asked for; there are ", touchCount()));
    return Touch{};
  }
  return touches_[static_cast<std::size_t>(index)];
}

bool TouchScreen::IsDownAfterQueue(int fingerId) const {
  return std::find(downAfterQueue_.begin(), downAfterQueue_.end(), fingerId) != downAfterQueue_.end();
}

bool TouchScreen::Accept(Kind kind, int fingerId, float x, float y) {
  const char* what = kind == Kind::Down ? "down" : kind == Kind::Move ? "move" : kind == Kind::Up ? "up" : "cancel";
  if (fingerId < 0) {
    Log::Warning(Cat("touch ", what, " refused: finger id ", fingerId, " is negative"));
    return false;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Log::Warning(Cat("touch ", what, " of finger ", fingerId, " refused: position (", x, ", ", y, ") is not finite"));
    return false;
  }
  const bool down = IsDownAfterQueue(fingerId);
  if (kind == Kind::Down && down) {
    Log::Warning(Cat("touch down of finger ", fingerId, " refused: it is already down"));
    return false;
  }
  if (kind != Kind::Down && !down) {
    Log::Warning(Cat("touch ", what, " of finger ", fingerId, " refused: it is not down"));
    return false;
  }
  return true;
}

void TouchScreen::TouchDown(int fingerId, float x, float y) {
  if (!Accept(Kind::Down, fingerId, x, y)) return;
  queue_.push_back({Kind::Down, fingerId, {x, y}});
  downAfterQueue_.push_back(fingerId);
}

void TouchScreen::TouchMove(int fingerId, float x, float y) {
  if (!Accept(Kind::Move, fingerId, x, y)) return;
  queue_.push_back({Kind::Move, fingerId, {x, y}});
}

void TouchScreen::TouchUp(int fingerId, float x, float y) {
  if (!Accept(Kind::Up, fingerId, x, y)) return;
  queue_.push_back({Kind::Up, fingerId, {x, y}});
  // Released at once, not at the next Latch, so the same finger may go down again within one frame
  // gap.
  std::erase(downAfterQueue_, fingerId);
}

void TouchScreen::TouchCancel(int fingerId) {
  // The zeros only satisfy the finite check; a cancelled touch keeps its last position and delta.
  if (!Accept(Kind::Cancel, fingerId, 0, 0)) return;
  queue_.push_back({Kind::Cancel, fingerId, {}});
  std::erase(downAfterQueue_, fingerId);
}

Touch* TouchScreen::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void TouchScreen::Apply(const Event& e) {
  if (e.kind == Kind::Down) {
    touches_.push_back({e.fingerId, e.position, Vector2::Zero(), TouchPhase::Began});
    return;
  }
  Touch* t = Find(e.fingerId);
  if (t == nullptr) return;  // the feed checks make this unreachable; a stale event must not crash
  if (e.kind == Kind::Cancel) {
    t->phase = TouchPhase::Canceled;
    return;
  }
  // Added up, because several moves may land in one frame: from x 10 to 14 and then 20 gives 4 + 6
  // = 10.
  t->deltaPosition += e.position - t->position;
  t->position = e.position;
  t->phase = e.kind == Kind::Move ? TouchPhase::Moved : TouchPhase::Ended;
}

void TouchScreen::Latch() {
  // Finished touches go before any event is applied; otherwise a finger that comes down again
  // would have two entries, and Find would return the old one.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::Zero();
  }
  // A finger whose step this frame began or finished it waits, with all its later events, for the next.
  std::vector<int> stepped;
  std::deque<Event> waiting;
  for (const Event& e : queue_) {
    if (std::find(stepped.begin(), stepped.end(), e.fingerId) != stepped.end()) {
      waiting.push_back(e);
      continue;
    }
    Apply(e);
    // Moves do not close a finger's step, so move, move, up, down gives both moves and the up in
    // this frame, and the down in the next.
    if (e.kind != Kind::Move) stepped.push_back(e.fingerId);
  }
  queue_ = std::move(waiting);
}

}  // namespace lotus

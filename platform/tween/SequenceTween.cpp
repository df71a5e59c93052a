/*
 * Plays tweens and callbacks from one sorted list as a single timeline. Render turns the eased
 * fraction into a sequence time and closes the previous loop if the loop number changed; Seek then
 * walks the items from cursor_ to that time, and Visit fires a callback or moves a child to its
 * local time. A false result from Visit means a callback halted the sequence, and it travels up so
 * that nothing more is rendered.
 */
#include "platform/tween/SequenceTween.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/TweenTime.h"

namespace lotus {

// The upper bound puts an item behind those with the same start, which keeps the order of adding.
// The length only grows: a 0.3 s tween at 0 joined by a 0.5 s one gives 0.5, where the next Append
// starts.
void SequenceTween::Place(Item item, double span) {
  lastStart_ = item.start;
  length_ = std::max(length_, item.start + span);
  auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](double s, const Item& i) { return s < i.start; });
  items_.insert(at, std::move(item));
}

void SequenceTween::Append(TweenId child, double span) { Place({length_, child, {}}, span); }
void SequenceTween::Insert(double at, TweenId child, double span) { Place({at, child, {}}, span); }
void SequenceTween::Join(TweenId child, double span) { Place({lastStart_, child, {}}, span); }
void SequenceTween::InsertCallback(double at, std::function<void()> callback) {
  Place({at, {}, std::move(callback)}, 0.0);
}

// Asks the children again on each call, because their delay or loops may have been changed after
// placement; length_ still counts for trailing intervals and callbacks.
double SequenceTween::LoopDuration(const TweenSystem& system) const {
  double length = length_;
  for (const Item& item : items_)
    if (const TweenRecord* child = system.Find(item.child)) length = std::max(length, item.start + child->Span(system));
  return length;
}

bool SequenceTween::Alive(const TweenSystem& system) const {
  if (bound && !TargetAlive()) return false;
  for (const Item& item : items_)
    if (const TweenRecord* child = system.Find(item.child); child != nullptr && !child->Alive(system)) return false;
  return true;
}

bool SequenceTween::Involves(const TweenSystem& system, const EngineObject& object) const {
  if (TweenRecord::Involves(system, object)) return true;
  for (const Item& item : items_)
    if (const TweenRecord* child = system.Find(item.child); child != nullptr && child->Involves(system, object))
      return true;
  return false;
}

void SequenceTween::Render(TweenSystem& system, float eased, long long loop, bool forward, bool callbacks) {
  const double length = LoopDuration(system);
  // Overshooting eases leave [0, 1], but the timeline has nothing before 0 or after its length.
  const double to = std::clamp(static_cast<double>(eased) * length, 0.0, length);
  if (lastLoop_ >= 0 && loop != lastLoop_) {
    // Finish the loop that was playing before starting the next one.
    if (!Seek(system, lastForward_ ? length : 0.0, callbacks)) return;
    if (loopType == LoopType::Restart) {
      Seek(system, 0.0, false);
      // Back before 0, so that a callback placed at 0 counts as crossed again in the new loop.
      cursor_ = -1;
    }
  }
  lastLoop_ = loop;
  lastForward_ = forward;
  Seek(system, to, callbacks);
}

bool SequenceTween::Seek(TweenSystem& system, double to, bool callbacks) {
  const double from = cursor_;
  const bool backward = to < from;
  if (backward) {
    // Backwards the earliest part writes last, so a property shared by several parts ends up with
    // the earliest one's value.
    for (std::size_t i = items_.size(); i-- > 0;)
      if (!Visit(system, items_[i], from, to, true, callbacks)) return false;
  } else {
    for (Item& item : items_)
      if (!Visit(system, item, from, to, false, callbacks)) return false;
  }
  cursor_ = to;
  return true;
}

bool SequenceTween::Visit(TweenSystem& system, Item& item, double from, double to, bool backward, bool callbacks) {
  constexpr double eps = kTweenTimeEpsilon;
  if (item.callback) {
    const double c = item.start;
    // The bound being left is excluded and the one being reached is included, so adjoining steps
    // fire a callback once: at 0.5 it fires on 0.4 to 0.5 and not on 0.5 to 0.6.
    const bool crossed = backward ? (to - eps <= c && c < from - eps) : (from + eps < c && c <= to + eps);
    if (!crossed || !callbacks) return true;
    Engine::Guard("callback of a tween sequence", OwnerComponent(), item.callback);
    return !system.Halted(*this);
  }
  TweenRecord* child = system.Find(item.child);
  if (child == nullptr) return true;
  double local = to - item.start;
  if (local < 0.0 && !child->started()) return true;  // not reached yet: its start value is read later
  local = std::clamp(local, 0.0, child->Span(system));
  if (local == child->lastTime()) return true;  // unchanged: leave what later parts wrote
  const bool done = child->Goto(system, local, callbacks);
  if (!callbacks) return true;
  if (done && child->onComplete && child->Alive(system)) {
    // A copy, since the callback may replace the child's own onComplete while it runs.
    auto onComplete = child->onComplete;
    Engine::Guard("OnComplete of a tween", child->OwnerComponent(), onComplete);
  }
  return !system.Halted(*this);
}

}  // namespace lotus

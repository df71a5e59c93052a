/*
 * Builds a sequence's timeline through a handle. Each call first gets the record from Editable,
 * then checks its time or callback, then lets Adopt claim the tween, and only then places the
 * item. A refused call leaves the timeline as it was and still returns the handle, so a chain goes
 * on.
 */
#include "platform/tween/TweenSequence.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/tween/SequenceTween.h"
#include "platform/tween/TweenSystem.h"

namespace lotus {

namespace {
bool ValidTime(float seconds, std::string_view what) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return true;
  Log::Warning(Cat("tween sequence: ", what, ": ", seconds, " s is not a valid time; ignored"));
  return false;
}
}  // namespace

// Null without a log line when the sequence is gone or killed. A clock above 0 also closes it,
// which covers a sequence still waiting out its delay.
SequenceTween* TweenSequence::Editable(std::string_view what) const {
  auto* sequence = dynamic_cast<SequenceTween*>(Record());
  if (sequence == nullptr || sequence->killed) return nullptr;
  if (sequence->started() || sequence->elapsed > 0 || sequence->nested()) {
    Log::Warning(Cat("tween sequence: ", what, " on a sequence that has started or sits in another; ignored"));
    return nullptr;
  }
  return sequence;
}

double TweenSequence::Adopt(SequenceTween& sequence, const Tween& tween, std::string_view what) const {
  TweenSystem* system = System();
  // Ids have meaning only within one TweenSystem, so the engines are compared before the lookup.
  TweenRecord* child = tween.engine() == engine() ? system->Find(tween.id()) : nullptr;
  if (child == nullptr || child->killed) {
    Log::Warning(Cat("tween sequence: ", what, " of a tween that is gone or from another engine; ignored"));
    return -1;
  }
  // One parent per tween and no sequence inside itself: Top and Halted follow the parents upwards
  // and rely on that chain ending.
  if (child == &sequence || child->nested() || child->started() || child->elapsed > 0) {
    Log::Warning(Cat("tween sequence: ", what, " of a tween that is this sequence, sits in a sequence already or ",
                     "has started; ignored"));
    return -1;
  }
  if (child->loops < 0) Log::Warning("tween sequence: a tween looping forever plays its loop once inside a sequence");
  // Must come before Span: once nested, an endless tween counts one loop and its span is finite.
  // It also makes Step pass the tween over, since the sequence now drives it.
  child->parent = id();
  return child->Span(*system);
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
  if (SequenceTween* s = Editable("Append"))
    if (double span = Adopt(*s, tween, "Append"); span >= 0) s->Append(tween.id(), span);
  return *this;
}

TweenSequence& TweenSequence::Insert(float at, const Tween& tween) {
  // The time is checked before Adopt, so a tween refused for a bad time keeps playing on its own.
  if (SequenceTween* s = Editable("Insert"); s != nullptr && ValidTime(at, "Insert"))
    if (double span = Adopt(*s, tween, "Insert"); span >= 0) s->Insert(at, tween.id(), span);
  return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
  if (SequenceTween* s = Editable("Join"))
    if (double span = Adopt(*s, tween, "Join"); span >= 0) s->Join(tween.id(), span);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (SequenceTween* s = Editable("AppendInterval"); s != nullptr && ValidTime(seconds, "AppendInterval"))
    s->AppendInterval(seconds);
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  // An empty callback is dropped, because Visit treats an item without a callback as a child
  // tween.
  if (SequenceTween* s = Editable("AppendCallback"); s != nullptr && callback) s->AppendCallback(std::move(callback));
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback) {
  if (SequenceTween* s = Editable("InsertCallback"); s != nullptr && callback && ValidTime(at, "InsertCallback"))
    s->InsertCallback(at, std::move(callback));
  return *this;
}

}  // namespace lotus

/*
 * Owns the tween records and moves them on once per frame. Ids point into slots_, and active_
 * lists what Step has to look at. Killing or completing only marks a record; Compact frees it at
 * the end of Step, so record pointers stay valid while callbacks run. Nested records leave active_
 * but keep their slots until their sequence is freed.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Log.h"
#include "platform/tween/SequenceTween.h"

namespace lotus {

TweenSystem::TweenSystem() : engine_(Engine::Current()) {
  // Takes up slot 0, which names no tween.
  slots_.emplace_back();
  handler_ = engine_.AddPhaseHandler(Phase::Tweens, [this] { Step(); });
}

// The handler captures this, so it must not outlive the system.
TweenSystem::~TweenSystem() { engine_.RemovePhaseHandler(handler_); }

TweenId TweenSystem::Add(std::unique_ptr<TweenRecord> record) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].record = std::move(record);
  const TweenId id{slot, slots_[slot].generation};
  active_.push_back(id);
  return id;
}

TweenRecord* TweenSystem::Find(TweenId id) const {
  if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.slot];
  return s.generation == id.generation ? s.record.get() : nullptr;
}

TweenRecord* TweenSystem::Top(const TweenRecord& record) const {
  TweenRecord* r = const_cast<TweenRecord*>(&record);
  while (r->nested()) {
    TweenRecord* up = Find(r->parent);
    if (up == nullptr) break;
    r = up;
  }
  return r;
}

// A kill mark at any level halts the record, as does a parent that is gone. Targets are checked
// only at the top, since a sequence's Alive asks its parts as well.
bool TweenSystem::Halted(const TweenRecord& record) const {
  for (const TweenRecord* r = &record;;) {
    if (r->killed) return true;
    if (!r->nested()) return !r->Alive(*this);
    r = Find(r->parent);
    if (r == nullptr) return true;
  }
}

std::size_t TweenSystem::activeCount() const {
  std::size_t n = 0;
  for (TweenId id : active_)
    if (const TweenRecord* r = Find(id); r != nullptr && !r->killed && !r->nested()) ++n;
  return n;
}

void TweenSystem::Kill(TweenId id, bool complete) {
  TweenRecord* r = Find(id);
  if (r == nullptr || r->killed) return;
  if (r->nested()) {
    Log::Warning("a tween inside a sequence cannot be killed on its own; kill the sequence");
    return;
  }
  // Marked before completing, so that a Kill from within OnComplete returns at once.
  r->killed = true;
  if (!complete) return;
  // Inside its own step the rendering is half done: complete it once the step is over.
  if (r->busy) r->completeOnKill = true;
  else Finish(*r);
}

// A sequence goes as a whole when any of its parts is bound to the target.
void TweenSystem::KillAll(const EngineObject& target, bool complete) {
  // Completing runs OnComplete callbacks, which may make tweens: index afresh, and leave new ones be.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TweenId id = active_[i];
    TweenRecord* r = Find(id);
    if (r != nullptr && !r->killed && !r->nested() && r->Involves(*this, target)) Kill(id, complete);
  }
}

void TweenSystem::Finish(TweenRecord& r) {
  if (!r.Alive(*this)) return;
  r.busy = true;
  // Jumps without callbacks: those inside a sequence and its children's OnComplete stay silent,
  // and only the record's own OnComplete follows.
  r.Goto(*this, r.End(*this), false);
  r.busy = false;
  FireComplete(r);
}

void TweenSystem::FireComplete(TweenRecord& r) {
  if (!r.onComplete || !r.Alive(*this)) return;
  auto onComplete = r.onComplete;  // it may replace the record's own while running
  Engine::Guard("OnComplete of a tween", r.OwnerComponent(), onComplete);
}

void TweenSystem::Advance(TweenRecord& r, double dt) {
  // Comes before the pause check, so a paused tween is also dropped once its target is gone.
  if (!r.Alive(*this)) {
    r.killed = true;
    return;
  }
  if (!r.playing) return;
  r.busy = true;
  r.elapsed += dt;
  const bool done = r.Goto(*this, r.elapsed, true);
  r.busy = false;
  // A kill during the step overrides reaching the end; OnComplete then runs only if that kill
  // asked for completion.
  if (r.killed) {
    if (r.completeOnKill) {
      r.completeOnKill = false;
      Finish(r);
    }
    return;
  }
  if (done) {
    r.killed = true;
    FireComplete(r);
  }
}

void TweenSystem::Step() {
  const double dt = engine_.deltaTime();
  // Tweens made during the step (in a callback) wait for the next frame.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenRecord* r = Find(active_[i]);
    if (r != nullptr && !r->killed && !r->nested()) Advance(*r, dt);
  }
  Compact();
}

void TweenSystem::Compact() {
  // Collected first and freed afterwards, because freeing runs user closures that may add to
  // active_ while erase_if is still going through it.
  std::vector<TweenId> dead;
  std::erase_if(active_, [&](TweenId id) {
    const TweenRecord* r = Find(id);
    if (r == nullptr || r->nested()) return true;
    if (!r->killed) return false;
    dead.push_back(id);
    return true;
  });
  for (TweenId id : dead) Free(id);
}

void TweenSystem::Free(TweenId id) {
  if (Find(id) == nullptr) return;
  // Out of the slot first: the record's destructor runs user closures, which may make tweens.
  std::unique_ptr<TweenRecord> record = std::move(slots_[id.slot].record);
  // The new generation makes old ids miss this slot; on overflow 0 is skipped.
  if (++slots_[id.slot].generation == 0) slots_[id.slot].generation = 1;
  free_.push_back(id.slot);
  // Children go with their sequence, and the recursion reaches sequences inside it.
  if (const auto* sequence = dynamic_cast<const SequenceTween*>(record.get()))
    for (const SequenceTween::Item& item : sequence->items())
      if (item.child) Free(item.child);
}

}  // namespace lotus

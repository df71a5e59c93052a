#pragma once
// The engine service that owns every tween and advances the playing ones by the frame time in
// Phase::Tweens, in the order they were made. Reached through Engine::Current().Service<TweenSystem>();
// scene code uses the Tween handles and the Tweens factories instead.
//
// Records are freed only at the end of a step, never while any of their code runs, so a callback may
// kill, complete or create tweens freely. A tween whose target is destroyed is dropped at its next
// step (or at once by the checks after a callback) without another change or callback.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenRecord.h"

namespace lotus {

class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  TweenId Add(std::unique_ptr<TweenRecord> record);
  TweenRecord* Find(TweenId id) const;
  // The sequence at the top of the ones holding it, or the record itself.
  TweenRecord* Top(const TweenRecord& record) const;

  // Stops a tween that is not inside a sequence; with `complete`, first renders its end and runs
  // its OnComplete (when its targets live).
  void Kill(TweenId id, bool complete);
  // Kills every tween bound to `target`, and every sequence holding one.
  void KillAll(const EngineObject& target, bool complete);
  // Whether the record, or a sequence holding it, has been killed or lost a target.
  bool Halted(const TweenRecord& record) const;
  // Top-level tweens not yet killed.
  std::size_t activeCount() const;

 private:
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<TweenRecord> record;
  };

  void Step();
  void Advance(TweenRecord& record, double dt);
  void Finish(TweenRecord& record);
  void FireComplete(TweenRecord& record);
  void Free(TweenId id);
  void Compact();

  Engine& engine_;
  int handler_ = 0;
  std::vector<Slot> slots_;  // slot 0 stays empty: a zero id names nothing
  std::vector<std::uint32_t> free_;
  std::vector<TweenId> active_;  // top-level records, in creation order
};

}  // namespace lotus

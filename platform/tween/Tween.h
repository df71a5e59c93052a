#pragma once
// A handle to a tween: cheap to copy, and harmless once its tween is gone (every call then does
// nothing and IsActive() is false). Made by the Tweens factories; settings chain:
//
//   Tweens::Move(*marker, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Landed(); });
//
// Tweens ease with OutQuad unless told otherwise (sequences: Linear), as tweening libraries do.
// The handle belongs to the engine it was made in and is used on that engine's thread.
#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenId.h"

namespace lotus {

class Engine;
class TweenRecord;
class TweenSystem;

class Tween {
 public:
  Tween() = default;
  Tween(Engine& engine, TweenId id) : engine_(&engine), id_(id) {}

  Tween& SetEase(Ease ease);
  // count -1 loops forever (inside a sequence: once); 0 counts as 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Seconds before it starts (and reads its start value); only before it has started.
  Tween& SetDelay(float seconds);
  // Runs when it reaches its end, or on Kill(true); never once its target is destroyed.
  Tween& OnComplete(std::function<void()> callback);

  // Stops it where it is, or with `complete` jumps to its end and runs OnComplete. A tween inside a
  // sequence goes with its sequence.
  void Kill(bool complete = false);
  bool IsActive() const;
  // Active and not paused (a tween waiting out its delay is playing).
  bool IsPlaying() const;
  void Pause();
  void Play();

  TweenId id() const { return id_; }
  Engine* engine() const { return engine_; }

 protected:
  TweenSystem* System() const;
  TweenRecord* Record() const;

 private:
  Engine* engine_ = nullptr;
  TweenId id_;
};

}  // namespace lotus

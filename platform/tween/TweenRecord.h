#pragma once
// The timeline of one tween as the TweenSystem keeps it: settings, the clock, and how a time on that
// clock (delay included) turns into a loop, a direction and an eased fraction.
//
// A record's state is a function of its time: going to a time renders that moment, forwards or
// backwards, which is what lets a sequence rewind its parts. The start values are read the first
// time the clock passes the delay.
#include <cstdint>
#include <functional>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenId.h"

namespace lotus {

class Component;
class TweenSystem;

class TweenRecord {
 public:
  virtual ~TweenRecord() = default;

  // ---- settings
  Ease ease = Ease::OutQuad;
  float delay = 0.0f;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  Ref<EngineObject> target;  // the tween dies with it
  bool bound = false;        // whether there is a target at all

  // ---- state
  TweenId parent;       // the sequence it was put into, if any
  double elapsed = 0;   // own clock, kept at the top level only
  bool playing = true;
  bool killed = false;
  bool completeOnKill = false;  // a Kill(true) that came while the tween was busy
  bool busy = false;            // its step is running (callbacks included)

  bool nested() const { return static_cast<bool>(parent); }
  bool started() const { return started_; }
  double lastTime() const { return last_; }
  // Loops as played: 0 plays once, and endless loops inside a sequence play once.
  long long EffectiveLoops() const;
  // Delay plus every loop; infinite when endless.
  double Span(const TweenSystem& system) const;
  // Where completing it lands: its span, or the end of its first loop when endless.
  double End(const TweenSystem& system) const;
  // Renders the moment `time` of its own clock; true when that reached its end just now.
  bool Goto(TweenSystem& system, double time, bool callbacks);

  bool TargetAlive() const;
  // Whether everything it belongs to still lives.
  virtual bool Alive(const TweenSystem& system) const { return !bound || TargetAlive(); }
  // Whether it, or a part of it, is bound to `object`.
  virtual bool Involves(const TweenSystem& system, const EngineObject& object) const;
  virtual double LoopDuration(const TweenSystem& system) const = 0;
  // The component it is bound to, for naming it in log lines.
  const Component* OwnerComponent() const;

 protected:
  virtual void Begin() {}
  // `eased` is the eased fraction of the loop, already turned round on a Yoyo loop's way back.
  virtual void Render(TweenSystem& system, float eased, long long loop, bool forward, bool callbacks) = 0;

 private:
  bool started_ = false;
  bool atEnd_ = false;
  double last_ = -1;
};

}  // namespace lotus

/*
 * Resolves a handle to its record afresh on each call, so a stale handle finds null and the call
 * does nothing. The setters write straight into the record, which the next step reads. Killing is
 * left to the TweenSystem, and pausing only flips a flag on a top-level record.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace lotus {

TweenSystem* Tween::System() const {
  // A handle from another engine (or one already gone) names nothing here.
  if (engine_ == nullptr || engine_ != Engine::CurrentOrNull()) return nullptr;
  return &engine_->Service<TweenSystem>();
}

TweenRecord* Tween::Record() const {
  TweenSystem* system = System();
  return system != nullptr ? system->Find(id_) : nullptr;
}

// May be called on a running tween: the new curve applies from the next render, so the value can
// jump.
Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Record()) r->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  TweenRecord* r = Record();
  if (r == nullptr) return *this;
  if (count < -1) {
    Log::Warning(Cat("tween: ", count, " loops asked for; looping forever (-1)"));
    count = -1;
  }
  // A count of 0 is stored as it is; EffectiveLoops reads it as one loop.
  r->loops = count;
  r->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* r = Record();
  if (r == nullptr) return *this;
  // The clock is checked too, because a tween waiting out its delay has not started although its
  // time is running.
  if (r->started() || r->elapsed > 0) {
    Log::Warning("tween: SetDelay on a tween that has already started is ignored");
    return *this;
  }
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    Log::Warning(Cat("tween: delay ", seconds, " is not a number of seconds; using 0"));
    seconds = 0.0f;
  }
  r->delay = seconds;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenSystem* system = System()) system->Kill(id_, complete);
}

bool Tween::IsActive() const {
  TweenSystem* system = System();
  const TweenRecord* r = system != nullptr ? system->Find(id_) : nullptr;
  // A killed record can stay in its slot until the end of a step, so finding it is not enough.
  return r != nullptr && !system->Halted(*r);
}

bool Tween::IsPlaying() const {
  if (!IsActive()) return false;
  TweenSystem* system = System();
  // Only the top-level record's flag counts; IsActive has just shown that the record exists.
  return system->Top(*system->Find(id_))->playing;
}

void Tween::Pause() {
  TweenRecord* r = Record();
  if (r == nullptr) return;
  if (r->nested()) Log::Warning("tween: a tween inside a sequence pauses with its sequence");
  else r->playing = false;
}

void Tween::Play() {
  TweenRecord* r = Record();
  if (r == nullptr) return;
  if (r->nested()) Log::Warning("tween: a tween inside a sequence plays with its sequence");
  else r->playing = true;
}

}  // namespace lotus

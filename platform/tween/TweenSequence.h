#pragma once
// A handle to a sequence: tweens and callbacks placed on one timeline that plays as a tween
// (see SequenceTween.h for the order things happen in). A sequence is built before it first plays;
// changes after that are logged and ignored. A tween put into a sequence is played by it and no
// longer on its own.
//
//   Tweens::Sequence(*this)
//       .Append(Tweens::Move(*card, up, 0.3f))
//       .AppendCallback([this] { Flip(); })
//       .Append(Tweens::Move(*card, down, 0.3f));
#include <functional>
#include <string_view>

#include "platform/tween/Tween.h"

namespace lotus {

class SequenceTween;

class TweenSequence : public Tween {
 public:
  TweenSequence() = default;
  TweenSequence(Engine& engine, TweenId id) : Tween(engine, id) {}

  // After everything placed so far.
  TweenSequence& Append(const Tween& tween);
  // At a time of the sequence, in seconds.
  TweenSequence& Insert(float at, const Tween& tween);
  // At the same time as the last tween, interval or callback placed.
  TweenSequence& Join(const Tween& tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& InsertCallback(float at, std::function<void()> callback);

  TweenSequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
  TweenSequence& SetLoops(int count, LoopType type = LoopType::Restart) { Tween::SetLoops(count, type); return *this; }
  TweenSequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  TweenSequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }

 private:
  SequenceTween* Editable(std::string_view what) const;
  // Takes the tween into this sequence; its span, or a negative number when it cannot be taken.
  double Adopt(SequenceTween& sequence, const Tween& tween, std::string_view what) const;
};

}  // namespace lotus

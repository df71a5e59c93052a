/*
 * Maps a time on a tween's own clock to a loop, a direction and an eased position, and has the
 * subclass render it. Goto does this for top-level tweens and for parts of a sequence alike. The
 * start value is read once, on first passing the delay, and is kept through later rewinds.
 */
#include "platform/tween/TweenRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Component.h"
#include "platform/tween/TweenTime.h"

namespace lotus {

long long TweenRecord::EffectiveLoops() const {
  if (loops == 0) return 1;
  // An endless part would give its sequence an infinite length.
  if (loops < 0) return nested() ? 1 : -1;
  return loops;
}

double TweenRecord::Span(const TweenSystem& system) const {
  const long long count = EffectiveLoops();
  if (count < 0) return std::numeric_limits<double>::infinity();
  // The delay counts once, not per loop: 0.5 s and three loops of 2 s make 6.5 s.
  return delay + static_cast<double>(count) * LoopDuration(system);
}

double TweenRecord::End(const TweenSystem& system) const {
  return EffectiveLoops() < 0 ? delay + LoopDuration(system) : Span(system);
}

bool TweenRecord::TargetAlive() const {
  const EngineObject* o = target.Get();
  return o != nullptr && !o->IsDestroying();
}

bool TweenRecord::Involves(const TweenSystem&, const EngineObject& object) const {
  return bound && target.Get() == &object;
}

const Component* TweenRecord::OwnerComponent() const { return dynamic_cast<const Component*>(target.Get()); }

// With a delay of 0.5, three Yoyo loops of 2 s and time 3, u is 2.5: loop 1, p = 0.25, on the way
// back, so position 0.75.
bool TweenRecord::Goto(TweenSystem& system, double time, bool callbacks) {
  const double span = Span(system);
  time = std::min(time, span);
  const bool wasAtEnd = atEnd_;
  last_ = time;
  if (time < delay - kTweenTimeEpsilon) {
    // Only a sequence takes a part back into its delay, and then it shows the start.
    if (started_) Render(system, 0.0f, 0, true, false);
    atEnd_ = false;
    return false;
  }
  if (!started_) {
    started_ = true;
    Begin();
  }
  const long long count = EffectiveLoops();
  const double d = LoopDuration(system);
  const double u = std::max(0.0, time - delay);
  long long loop = 0;
  double p = 1.0;
  // A loop without length cannot be divided by; it shows the end of the last loop.
  if (d <= 0.0) {
    loop = count > 0 ? count - 1 : 0;
  } else if (count > 0 && u >= d * static_cast<double>(count) - kTweenTimeEpsilon) {
    // The exact end belongs to the last loop with p = 1; the floor below would give the start of a
    // loop too many.
    loop = count - 1;
  } else {
    const double k = std::floor(u / d);
    loop = static_cast<long long>(std::min(k, 9.0e18));
    p = std::clamp((u - k * d) / d, 0.0, 1.0);
  }
  const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
  const double position = forward ? p : 1.0 - p;
  Render(system, Evaluate(ease, static_cast<float>(position)), loop, forward, callbacks);
  atEnd_ = count > 0 && time >= span - kTweenTimeEpsilon;
  // True only on arrival, so staying at the end does not complete the tween twice.
  return atEnd_ && !wasAtEnd;
}

}  // namespace lotus

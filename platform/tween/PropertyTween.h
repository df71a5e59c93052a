#pragma once
// A tween of one value read and written through functions: a position, a rotation, a scale, or any
// float a component exposes. The value at the start is read when the tween starts (after its delay).
#include <functional>
#include <utility>

#include "platform/tween/TweenRecord.h"

namespace lotus {

template <typename T>
class PropertyTween final : public TweenRecord {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  // Blends from a to b by a fraction that overshooting eases take outside [0, 1].
  using Mix = T (*)(const T&, const T&, float);

  PropertyTween(Getter get, Setter set, Mix mix, T to, float duration)
      : get_(std::move(get)), set_(std::move(set)), mix_(mix), to_(std::move(to)), duration_(duration) {}

  double LoopDuration(const TweenSystem&) const override { return duration_; }

 protected:
  void Begin() override { from_ = get_(); }
  void Render(TweenSystem&, float eased, long long, bool, bool) override {
    // The ends are written as given, so a finished tween sits exactly on its target.
    if (eased == 0.0f) set_(from_);
    else if (eased == 1.0f) set_(to_);
    else set_(mix_(from_, to_, eased));
  }

 private:
  Getter get_;
  Setter set_;
  Mix mix_;
  T from_{};
  T to_;
  double duration_;
};

}  // namespace lotus

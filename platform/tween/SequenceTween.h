#pragma once
// A sequence's timeline: tweens and callbacks placed at times, played as one tween.
//
// Going forwards, the parts are rendered in the order of their start times, so a part that starts
// later overrides an earlier one on a shared property and reads its start value after the earlier
// one has finished; going backwards (a Yoyo loop's way back, a Restart loop's rewind) the order is
// reversed. A callback fires each time the clock passes its time, in either direction; the rewind
// of a Restart loop fires none. A sequence belongs to its own target, if it has one, and to the
// targets of all its tweens: when any of them goes, the whole sequence dies.
#include <functional>
#include <vector>

#include "platform/tween/TweenRecord.h"

namespace lotus {

class SequenceTween final : public TweenRecord {
 public:
  struct Item {
    double start = 0;
    TweenId child;                   // a tween, or
    std::function<void()> callback;  // a callback
  };

  SequenceTween() { ease = Ease::Linear; }

  // Placement: `span` is the child's length as it stands now.
  void Append(TweenId child, double span);
  void Insert(double at, TweenId child, double span);
  void Join(TweenId child, double span);
  void AppendInterval(double seconds) { length_ += seconds; }
  void AppendCallback(std::function<void()> callback) { InsertCallback(length_, std::move(callback)); }
  void InsertCallback(double at, std::function<void()> callback);
  const std::vector<Item>& items() const { return items_; }

  double LoopDuration(const TweenSystem& system) const override;
  bool Alive(const TweenSystem& system) const override;
  bool Involves(const TweenSystem& system, const EngineObject& object) const override;

 protected:
  void Render(TweenSystem& system, float eased, long long loop, bool forward, bool callbacks) override;

 private:
  void Place(Item item, double span);
  // Returns false when a callback stopped the sequence.
  bool Seek(TweenSystem& system, double to, bool callbacks);
  bool Visit(TweenSystem& system, Item& item, double from, double to, bool backward, bool callbacks);

  std::vector<Item> items_;  // by start time; equal times in the order added
  double length_ = 0;        // where the next Append goes
  double lastStart_ = 0;     // where a Join goes
  double cursor_ = -1;       // the sequence time last rendered; before 0 until the first
  long long lastLoop_ = -1;
  bool lastForward_ = true;
};

}  // namespace lotus

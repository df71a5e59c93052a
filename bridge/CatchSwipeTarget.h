#pragma once
// What the volume keys throw with: the catch game's UI implements it next to its component base and
// is found by type, so the shared input manager needs nothing else of that game.
namespace lotus {

class CatchSwipeTarget {
 public:
  // A throw as a vertical swipe of `magnitude` screen heights.
  virtual void OnSwipe(float magnitude) = 0;

 protected:
  ~CatchSwipeTarget() = default;
};

}  // namespace lotus

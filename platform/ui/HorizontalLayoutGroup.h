#pragma once
// Lays its active children out in one row, left to right in sibling order, each as wide as its rect
// and `spacing` apart, the row centred on this rect and each child centred vertically. Runs in the late
// step, so children added or resized during the frame are in place before it is drawn; Arrange() lays
// out at once.
#include "platform/engine/Component.h"

namespace lotus {

class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup> {
 public:
  float spacing = 0;

  void Arrange();
  void LateUpdate() override { Arrange(); }
};

}  // namespace lotus

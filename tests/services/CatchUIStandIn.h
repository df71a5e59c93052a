#pragma once
// Stands in for the catch game's UI: it takes throws as swipes and writes down their strengths.
#include <vector>

#include "bridge/CatchSwipeTarget.h"
#include "platform/engine/Component.h"

namespace lotus::test {

struct CatchUIStandIn : Behaviour<CatchUIStandIn>, CatchSwipeTarget {
  std::vector<float> swipes;
  void OnSwipe(float magnitude) override { swipes.push_back(magnitude); }
};

}  // namespace lotus::test

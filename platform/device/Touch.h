#pragma once
// One finger on the screen in one frame, as the touch screen reports it.
#include "platform/core/Vector.h"

namespace lotus {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* ToString(TouchPhase phase);

struct Touch {
  int fingerId = -1;  // -1: no touch
  Vector2 position;       // screen pixels, origin at the bottom left
  Vector2 deltaPosition;  // since the previous frame; zero when it began
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace lotus

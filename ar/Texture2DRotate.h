#pragma once
// Quarter and half turns of a photo in place, as it is seen (pixel (0, 0) at the bottom left).
#include "platform/media/Picture.h"

namespace lotus {

class Texture2DRotate {
 public:
  enum class Rotation {
    Left = 0,        // a quarter turn counter-clockwise: H wide and W high, new (x, y) = old (y, H-1-x)
    Right = 1,       // a quarter turn clockwise: H wide and W high, new (x, y) = old (W-1-y, x)
    HalfCircle = 2,  // new (x, y) = old (W-1-x, H-1-y), the size unchanged
  };

  // A value outside the three is refused with a log line and leaves the picture as it was.
  static void Rotate(Picture& texture, Rotation rotation);
};

}  // namespace lotus

#pragma once
// Quarter and half turns of a picture, as it is seen (x to the right, y up). W x H is the size before
// the turn.
#include "platform/media/Picture.h"

namespace lotus {

// new (x, y) = old (W-1-x, H-1-y); the size stays W x H.
Picture RotateHalf(const Picture& source);
// Counter-clockwise: H wide and W high, new (x, y) = old (y, H-1-x).
Picture RotateLeft(const Picture& source);
// Clockwise: H wide and W high, new (x, y) = old (W-1-y, x).
Picture RotateRight(const Picture& source);

// The same turns into `target`, reusing its memory when it already holds as many pixels, as a
// camera loop turning every frame would. `target` may be `source` itself.
void RotateHalfInto(const Picture& source, Picture& target);
void RotateLeftInto(const Picture& source, Picture& target);
void RotateRightInto(const Picture& source, Picture& target);

}  // namespace lotus

#pragma once
// What a raw image shows over a rectangle of the screen, read straight from its texture without
// drawing anything: for a reader that wants a camera picture as the screen shows it, at the cost of one
// texel read a pixel instead of a software render of the whole view. Each pixel takes the texel under
// its centre (nearest texel, clamped at the edges), so it may differ from a bilinear render by a
// fraction of a texel's colour; what lies in front of the raw image on the screen is not in the copy.
#include "platform/media/Picture.h"

namespace lotus {

class Camera;
class RawImage;

// Fills `out` (already sized; its width and height are the rectangle's) with the pixels that start at
// pixel (x0, y0) of the picture `camera` renders. False, with `out` left as it was, when the raw image
// cannot be read this way: inactive or disabled, no texture, tinted or translucent, on an overlay (which
// the camera does not draw), behind the camera, turned out of the view's plane, or not covering the
// whole rectangle.
bool CopyRawImageOnScreen(RawImage& image, const Camera& camera, int x0, int y0, Picture& out);

}  // namespace lotus

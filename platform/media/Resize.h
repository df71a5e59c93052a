#pragma once
// Bilinear resizing of pictures.
#include "platform/media/Picture.h"

namespace lotus {

// Each target pixel centre maps back to x_src = (x + 0.5) * srcW / dstW - 0.5 (and so for y); the four
// nearest source pixels are blended, with coordinates clamped at the edges. Weights are exact to
// 1/256 of a pixel. A target size that is not positive, or an empty source, gives an empty picture.
Picture ResizeBilinear(const Picture& source, int width, int height);

}  // namespace lotus

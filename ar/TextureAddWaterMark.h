#pragma once
// Blends a watermark into the bottom-left corner of a photo. The watermark is drawn for a photo whose
// long side is 1920 pixels, so it is first scaled by (photo's long side / 1920) in both directions,
// each side truncated to whole pixels; it is resized in place, which is why callers hand over a copy.
#include "platform/media/Picture.h"

namespace lotus {

class TextureAddWaterMark {
 public:
  static constexpr float kDesignLongSide = 1920;

  // Each photo pixel under the scaled watermark becomes the blend from the photo's colour to the
  // watermark's by the watermark pixel's alpha (0 keeps the photo, 1 shows the watermark); the photo's
  // own alpha is left as it is. A watermark larger than the photo blends only where they overlap. An
  // empty photo or watermark is refused with a log line and both are left as they were.
  static void AddWatermark(Picture& watermarkTexture, Picture& screenShot);

  // The watermark's size on a photo of that size.
  static int ScaledSide(int watermarkSide, int photoWidth, int photoHeight);
};

}  // namespace lotus

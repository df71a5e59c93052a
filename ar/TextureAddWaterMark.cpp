/*
 * Blends a watermark into a photo in place: the mark is resized to suit the photo, then mixed in
 * row by row from pixel (0, 0).
 */
#include "ar/TextureAddWaterMark.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/media/Resize.h"

namespace lotus {
namespace {

Color32 Blend(const Color32& photo, const Color32& mark) {
  const Color p = ToColor(photo);
  const Color m = ToColor(mark);
  Color out = LerpUnclamped(p, m, m.a);
  // The lerp has mixed alpha too, so the photo's own is put back.
  out.a = p.a;
  return ToColor32(out);
}

}  // namespace

int TextureAddWaterMark::ScaledSide(int watermarkSide, int photoWidth, int photoHeight) {
  // One factor serves both directions: a 2400 x 1080 photo gives 1.25, so a side of 101 becomes
  // 126.
  const float f = static_cast<float>(std::max(photoWidth, photoHeight)) / kDesignLongSide;
  return detail::SaturateToInt(static_cast<float>(watermarkSide) * f);
}

void TextureAddWaterMark::AddWatermark(Picture& watermarkTexture, Picture& screenShot) {
  if (watermarkTexture.empty() || screenShot.empty()) {
    Log::Warning(Cat("AddWatermark: the ", watermarkTexture.empty() ? "watermark" : "photo",
                     " has no pixels; the photo is left as it is"));
    return;
  }
  // Both sides are computed before the resize replaces the picture they are read from; otherwise
  // the height would be scaled twice.
  const int w = ScaledSide(watermarkTexture.width, screenShot.width, screenShot.height);
  const int h = ScaledSide(watermarkTexture.height, screenShot.width, screenShot.height);
  watermarkTexture = ResizeBilinear(watermarkTexture, w, h);
  const int cols = std::min(watermarkTexture.width, screenShot.width);
  const int rows = std::min(watermarkTexture.height, screenShot.height);
  for (int y = 0; y < rows; ++y) {
    const Color32* mark = &watermarkTexture.at(0, y);
    Color32* photo = &screenShot.at(0, y);
    for (int x = 0; x < cols; ++x) photo[x] = Blend(photo[x], mark[x]);
  }
}

}  // namespace lotus

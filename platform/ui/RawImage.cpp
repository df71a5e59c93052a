/*
 * Sizes a raw image's rect, either from the shown part of its texture or from a photo handed to it
 * as a preview. A null or empty picture is logged and changes nothing; without a rect, ShowPhoto
 * still takes the photo.
 */
#include "platform/ui/RawImage.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

void RawImage::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (texture == nullptr || texture->empty() || rect == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": no texture (or no rect) to take a native size from"));
    return;
  }
  rect->SetAnchorMax(rect->anchorMin());
  // A negative uvRect width still gives a positive size: 400 pixels at -0.5 make 200 units.
  rect->SetSizeDelta({static_cast<float>(texture->width) * std::fabs(uvRect.width),
                      static_cast<float>(texture->height) * std::fabs(uvRect.height)});
}

}  // namespace lotus

namespace lotus {

Vector2 RawImage::previewSize() const {
  const RectTransform* rect = rectTransform();
  if (rect == nullptr) return {};
  const Rect r = rect->rect();
  return {r.width, r.height};
}

void RawImage::ShowPhoto(std::shared_ptr<const Picture> photo, Vector2 size) {
  if (photo == nullptr || photo->empty()) {
    Log::Warning(Cat(Engine::Describe(this), ": no photo to show"));
    return;
  }
  texture = std::make_shared<Picture>(*photo);
  // Drops any earlier crop, which would otherwise show only a part of the new photo.
  uvRect = Rect::Unit();
  if (RectTransform* rect = rectTransform()) {
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
  }
}

}  // namespace lotus

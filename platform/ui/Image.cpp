/*
 * Works out which part of an image's rect is painted and which part of the sprite lands there.
 * drawnRect fits the rect to the sprite's aspect and then cuts it by the fill amount, while
 * drawnUv cuts the unit square by the same amount from the same end. The two must change together,
 * or a partly filled sprite would be squeezed instead of cut off.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

void Image::DeclareOperations(OperationTable& ops) { ops.Add("SetFillAmount", &Image::SetFillAmount); }

void Image::SetFillAmount(float amount) {
  if (!std::isfinite(amount)) {
    Log::Warning(Cat("fill amount ", amount, " refused on ", Engine::Describe(this), ": not finite"));
    return;
  }
  fillAmount_ = Clamp01(amount);
}

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (sprite == nullptr || sprite->empty() || rect == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": no sprite (or no rect) to take a native size from"));
    return;
  }
  // With both anchors at one point the size delta is the rect's whole size, independent of the
  // parent's.
  rect->SetAnchorMax(rect->anchorMin());
  rect->SetSizeDelta({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

Rect Image::FittedRect() const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt != nullptr ? rt->rect() : Rect{};
  if (!preserveAspect || sprite == nullptr || sprite->empty() || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  const float rectAspect = r.width / r.height;
  // Centred in the rect, as wide or as tall as it.
  if (spriteAspect > rectAspect) {
    // A 200x100 sprite in a 100x100 rect has aspect 2 against 1, so h is 50 and the box starts 25
    // above the rect's bottom.
    const float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
  }
  const float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

Rect Image::drawnRect() const {
  Rect r = FittedRect();
  if (type != ImageType::Filled) return r;
  const bool fromEnd = fillOrigin == 1;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.width * fillAmount_;
    // A width of 200 filled to 0.25 from the end gives w = 50, starting at r.x + 150.
    return {fromEnd ? r.x + r.width - w : r.x, r.y, w, r.height};
  }
  const float h = r.height * fillAmount_;
  return {r.x, fromEnd ? r.y + r.height - h : r.y, r.width, h};
}

Rect Image::drawnUv() const {
  if (type != ImageType::Filled) return Rect::Unit();
  const float a = fillAmount_;
  const bool fromEnd = fillOrigin == 1;
  if (fillMethod == FillMethod::Horizontal) return {fromEnd ? 1 - a : 0, 0, a, 1};
  return {0, fromEnd ? 1 - a : 0, 1, a};
}

}  // namespace lotus

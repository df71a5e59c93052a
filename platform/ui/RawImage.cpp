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
  rect->SetSizeDelta({static_cast<float>(texture->width) * std::fabs(uvRect.width),
                      static_cast<float>(texture->height) * std::fabs(uvRect.height)});
}

}  // namespace lotus

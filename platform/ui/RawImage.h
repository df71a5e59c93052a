#pragma once
// A texture drawn over its rect: a camera picture, a downloaded photo. Components swap the texture at
// run time; uvRect is the part of it shown (0..1 across the picture, origin bottom left).
#include <memory>

#include "platform/engine/Component.h"
#include "platform/media/Picture.h"
#include "platform/render/Rect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PhotoPreviewTarget.h"

namespace lotus {

class RawImage : public Behaviour<RawImage, Graphic>, public PhotoPreviewTarget {
 public:
  std::shared_ptr<const Picture> texture;  // none: a plain rectangle of colour; shared, so never changed in place
  Rect uvRect = Rect::Unit();

  // Sizes the rect to the shown part of the texture's pixels (one canvas unit each).
  void SetNativeSize();

  // As a photo preview: the size of its rect, and the whole photo shown at `size` (with the rect's
  // current anchors). The raw image keeps its own copy, so the photo can go on to be saved unchanged.
  Vector2 previewSize() const override;
  void ShowPhoto(std::shared_ptr<const Picture> photo, Vector2 size) override;
};

}  // namespace lotus

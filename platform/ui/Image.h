#pragma once
// A picture stretched over its rect, optionally filled only in part (a progress bar) or fitted to
// keep the picture's aspect.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/media/Picture.h"
#include "platform/render/Rect.h"
#include "platform/ui/Graphic.h"

namespace lotus {

enum class ImageType { Simple, Filled };
// Horizontal fills from the left (origin 0) or the right (1); vertical from the bottom (0) or top (1).
enum class FillMethod { Horizontal, Vertical };

class Image : public Behaviour<Image, Graphic> {
 public:
  std::shared_ptr<const Picture> sprite;  // none: a plain rectangle of colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not finite is refused with a log line.
  void SetFillAmount(float amount);

  // Sizes the rect to the sprite's pixels (one canvas unit each).
  void SetNativeSize();

  // The part of the rect that is drawn, in the rect's space, and the part of the sprite drawn there
  // (0..1 across it): what fill and preserveAspect leave.
  Rect drawnRect() const;
  Rect drawnUv() const;

  static void DeclareOperations(OperationTable& ops);

 private:
  Rect FittedRect() const;
  float fillAmount_ = 1;
};

}  // namespace lotus

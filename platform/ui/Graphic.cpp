/*
 * Ties a graphic to the RectTransform on its own object: Awake adds one if needed, and the canvas
 * is looked up through that rect on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

void Graphic::Awake() {
  if (gameObject().GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  const RectTransform* rect = rectTransform();
  return rect != nullptr ? rect->canvas() : nullptr;
}

Color Graphic::drawnColor() const {
  Color c = color;
  // Fades only the returned copy; the stored colour stays as set.
  c.a *= EffectiveAlpha(gameObject());
  return c;
}

}  // namespace lotus

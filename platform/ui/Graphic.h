#pragma once
// Something a canvas draws: a colour, and whether pointers hit it. Its object needs a RectTransform
// (one is added at Awake when missing); the graphic covers that rect.
#include "platform/core/Color.h"
#include "platform/engine/Component.h"

namespace lotus {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the event system's ray cast can hit it (and so block what lies under it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The colour with the canvas groups' alpha applied, as it is drawn.
  Color drawnColor() const;

  void Awake() override;
};

}  // namespace lotus

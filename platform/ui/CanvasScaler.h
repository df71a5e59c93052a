#pragma once
// Sets the scale factor of the Canvas on its object from the screen size.
//
// ConstantPixelSize: the factor is scaleFactor. ScaleWithScreenSize: the factor blends the width
// ratio and the height ratio of the screen against referenceResolution in log space,
//   2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight),
// so 0 follows the width, 1 the height, and 0.5 gives the geometric mean. The canvas asks for the
// factor whenever it lays out, so a screen change takes effect at once.
#include "platform/core/Vector.h"
#include "platform/engine/Component.h"

namespace lotus {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Behaviour<CanvasScaler> {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The factor for a screen of that many pixels. A reference side or a screen side that is not
  // positive and finite, or a match that is not finite, gives 1 with a log line; match is clamped to 0..1.
  float FactorFor(const Vector2& screenPixels) const;

  void Awake() override;

 private:
  float Compute(const Vector2& screenPixels) const;

  // The last answer and what it was for: layout asks on every read, the inputs rarely change.
  mutable Vector2 memoScreen_{-1, -1};
  mutable Vector2 memoReference_;
  mutable float memoMatch_ = 0;
  mutable float memoFactor_ = 1;
};

}  // namespace lotus

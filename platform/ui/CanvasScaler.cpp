/*
 * Gives the Canvas on its object a scale factor. Awake registers the scaler with that canvas, and
 * FactorFor answers with the fixed scaleFactor or with Compute's blend. The blend's last inputs
 * and result are kept, so a repeated question skips the logarithms.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"

namespace lotus {

namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

void CanvasScaler::Awake() {
  if (Canvas* canvas = gameObject().GetComponent<Canvas>()) canvas->SetScaler(this);
  else Log::Warning(Cat(Engine::Describe(this), " has no Canvas on its object; it scales nothing"));
}

float CanvasScaler::FactorFor(const Vector2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // scaleFactor is not part of the memo because constant mode has already returned. A NaN match
  // never equals the stored one, so it reaches Compute on each call and WarnOnce keeps the log
  // short.
  if (screen == memoScreen_ && referenceResolution == memoReference_ && matchWidthOrHeight == memoMatch_)
    return memoFactor_;
  const float factor = Compute(screen);
  memoScreen_ = screen;
  memoReference_ = referenceResolution;
  memoMatch_ = matchWidthOrHeight;
  memoFactor_ = factor;
  return factor;
}

float CanvasScaler::Compute(const Vector2& screen) const {
  if (!Positive(referenceResolution.x) || !Positive(referenceResolution.y) || !Positive(screen.x) ||
      !Positive(screen.y) || !std::isfinite(matchWidthOrHeight)) {
    CanvasRegistry::Current().WarnOnce(Cat(slot(), '.', generation(), ".scaler"), Cat(Engine::Describe(this), ": reference resolution (", referenceResolution.x, ", ",
                     referenceResolution.y, "), screen (", screen.x, ", ", screen.y, ") and match ",
                     matchWidthOrHeight, " give no scale; 1 is used"));
    return 1;
  }
  // For a 1600 x 600 screen against 800 x 600 the logs are 1 and 0; a match of 0.5 blends them to
  // 0.5, and 2^0.5 is about 1.41.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(logWidth, logHeight, matchWidthOrHeight));
}

}  // namespace lotus

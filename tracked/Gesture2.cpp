/*
 * Turns pointer events into rotation and scale of one model. Presses and releases keep the record
 * of touches up to date, and a drag is stored there before anything else, because the number of
 * touches then decides between turning and resizing. The angles accumulate in the component, while
 * the scale is read back from the model at each step.
 */
#include "tracked/Gesture2.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {
constexpr float kReferenceHeight = 1136;
constexpr float kTurnSpeed = 0.25f;
constexpr float kScaleSpeed = 0.005f;

// A screen 2272 pixels tall gives 0.5, so a 100-pixel drag turns the model by 100 * 0.5 * 0.25 =
// 12.5 degrees.
float HeightFactor() { return kReferenceHeight / static_cast<float>(Device::Current().screenHeight()); }
}  // namespace

void Gesture2::Start() {
  SceneObject* child = gameObject().FindChild("RawImageShami");
  if (child != nullptr) image_ = Ref<RectTransform>(child->GetComponent<RectTransform>());
  if (!image_) Log::Warning(Cat("gesture2: ", Engine::Describe(this), " has no child rect named RawImageShami"));
  if (!shami) Log::Warning(Cat("gesture2: ", Engine::Describe(this), " has no monk model to turn"));
}

void Gesture2::PointerDown(PointerEventData& data) { touchPoints_.Down(data.pointerId); }
void Gesture2::PointerUp(PointerEventData& data) { touchPoints_.Up(data.pointerId); }

void Gesture2::Drag(PointerEventData& data) {
  // Checked before storing: a NaN passes through std::clamp and would stay in the accumulated
  // angles for good.
  if (!std::isfinite(data.position.x) || !std::isfinite(data.position.y) || !std::isfinite(data.delta.x) ||
      !std::isfinite(data.delta.y)) {
    Log::Warning(Cat("gesture2: a drag of pointer ", data.pointerId, " that is not finite; ignored"));
    return;
  }
  touchPoints_.Store(data.pointerId, data.position, data.delta);
  SceneObject* model = shami.Get();
  if (model == nullptr) return;
  // With two touches, only drags of the pointer that is not the first resize; with three or more,
  // nothing moves.
  if (touchPoints_.count() == 1) Turn(*model, data.delta);
  else if (touchPoints_.count() == 2 && !touchPoints_.IsFirst(data.pointerId)) Resize(*model);
}

void Gesture2::Turn(SceneObject& model, const Vector2& delta) {
  xDeg_ -= delta.x * HeightFactor() * kTurnSpeed;
  // The stored pitch itself is clamped, so travel past the limit is not saved up and dragging back
  // takes effect at once.
  yDeg_ = std::clamp(yDeg_ + delta.y * HeightFactor() * kTurnSpeed, -kMaxPitch, kMaxPitch);
  model.transform().SetRotation(Quaternion::Euler(yDeg_, xDeg_, 0));
}

void Gesture2::Resize(SceneObject& model) {
  float now = 0, before = 0;
  if (!touchPoints_.PinchDistances(now, before)) return;
  // At factor 1, fingers 100 pixels further apart add 0.5, so 1.2 becomes 1.7 and is cut to 1.5.
  // Only x is read, and all axes get the result.
  const float s =
      std::clamp(model.transform().localScale().x + (now - before) * HeightFactor() * kScaleSpeed, kMinScale, kMaxScale);
  model.transform().SetLocalScale({s, s, s});
}

}  // namespace lotus

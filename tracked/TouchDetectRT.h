#pragma once
// A canvas rectangle a finger drags by the point it was touched at and two fingers resize, read from
// the touch screen every frame. The drag stops a margin short of the canvas edges; the scale grows
// only while below 1.5 and shrinks only while above 0.7 (a step may overshoot by one increment).
// After a pinch, the first one-finger move only re-anchors the pivot under the finger.
#include "platform/core/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace lotus {

class RectTransform;

class TouchDetectRT : public Behaviour<TouchDetectRT> {
 public:
  static constexpr float kMaxScale = 1.5f;
  static constexpr float kMinScale = 0.7f;
  static constexpr float kScaleSpeed = 3;

  // Moves the pivot without moving the rect on the screen; a missing rect is left alone.
  static void SetPivot(RectTransform* rect, const Vector2& pivot);

  bool isMouseDown() const { return isMouseDown_; }
  bool isScaling() const { return isScaling_; }
  const Vector2& maxPos() const { return maxPos_; }

  void Start() override;
  void Update() override;

 private:
  void PivotAtFinger(RectTransform& rect, const Vector2& screen);
  void DragTo(RectTransform& rect, const Vector2& screen);
  void Scale(RectTransform& rect, const Vector2& first, const Vector2& second);

  Ref<RectTransform> rt_;
  Vector2 maxPos_;
  Vector2 minPos_;
  Vector2 previousTouch0_;
  Vector2 previousTouch1_;
  bool isMouseDown_ = false;
  bool isScaling_ = false;
};

}  // namespace lotus

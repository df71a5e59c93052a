#pragma once
// The monk viewer: one finger on the panel turns the monk model (yaw freely, pitch within ±20°), two
// fingers resize it within [0.5, 1.5]. Finger travel is taken relative to a 1136-pixel-tall screen, so
// the same travel turns and resizes more on a smaller screen.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "tracked/TouchPoints.h"

namespace lotus {

class RectTransform;
class SceneObject;

class Gesture2 : public Behaviour<Gesture2>, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  static constexpr float kMaxPitch = 20;
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.5f;

  Ref<SceneObject> shami;  // the monk model; scene data

  void PointerDown(PointerEventData& data);
  void PointerUp(PointerEventData& data);
  void Drag(PointerEventData& data);
  void OnPointerDown(PointerEventData& data) override { PointerDown(data); }
  void OnPointerUp(PointerEventData& data) override { PointerUp(data); }
  void OnDrag(PointerEventData& data) override { Drag(data); }

  float xDeg() const { return xDeg_; }
  float yDeg() const { return yDeg_; }
  RectTransform* image() const { return image_.Get(); }

  void Start() override;

 private:
  void Turn(SceneObject& model, const Vector2& delta);
  void Resize(SceneObject& model);

  TouchPoints touchPoints_;
  Ref<RectTransform> image_;  // the child named "RawImageShami"
  float xDeg_ = 0;
  float yDeg_ = 0;
};

}  // namespace lotus

#pragma once
// A panel on the canvas, anchored at the canvas's top-left corner (y negative downward), whose first
// child is its picture. One finger drags the panel and two resize it, never past the screen's edges;
// each upright orientation of the phone has its own layout (DefaultTransform), and the picture is
// turned to stay upright. Its orientation is also what photos are turned by.
//
// All canvas sizes are in units of the 640-wide reference canvas (1136 tall on a long screen whose
// canvas matches height). Nothing is laid out until a DefaultTransform is set, and the panel acts on
// drags and on the phone turning only while enabled.
#include <optional>

#include "ar/PhotoOrientationSource.h"
#include "platform/core/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "tracked/TouchPoints.h"

namespace lotus {

class RectTransform;

class Gesture : public Behaviour<Gesture>,
                public PhotoOrientationSource,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IDragHandler {
 public:
  // The panel's anchored position and size for each upright orientation.
  struct DefaultTransform {
    Vector2 Portrait_Position, PortraitUpsideDown_Position, LandscapeLeft_Position, LandscapeRight_Position;
    Vector2 Portrait_Size, PortraitUpsideDown_Size, LandscapeLeft_Size, LandscapeRight_Size;
  };

  static constexpr int kPortrait = 1;
  static constexpr float kMinWidthPlusHeight = 300;  // width + height a pinch may not go below

  // Other scenes set these directly, then call ChangeOrientation().
  bool enable = false;
  int currentOrientation = kPortrait;
  std::optional<DefaultTransform> defaultTransform;

  void PointerDown(PointerEventData& data);
  void PointerUp(PointerEventData& data);
  void Drag(PointerEventData& data);
  void OnPointerDown(PointerEventData& data) override { PointerDown(data); }
  void OnPointerUp(PointerEventData& data) override { PointerUp(data); }
  void OnDrag(PointerEventData& data) override { Drag(data); }

  // Lays the panel out for currentOrientation; with another value only refits the picture.
  void ChangeOrientation();
  void SetDefaultTransform(const DefaultTransform& layout);
  void Enable();
  // Lays out for Portrait and centres the picture.
  void Disable();
  int GetCurrentOrientation() const { return currentOrientation; }
  int photoOrientation() const override { return currentOrientation; }

  // The panel and its picture (null until the panel has started with both in place).
  RectTransform* Panel() const;
  RectTransform* Image() const;
  // The picture's anchored position inside the panel at start.
  const Vector2& rtPanelDifferent() const { return rtPanelDifferent_; }
  const Vector2& screenSize() const { return screenSize_; }
  bool isLongScreen() const { return isLongScreen_; }

  void Start() override;
  void Update() override;

  static void DeclareOperations(OperationTable& ops);

 private:
  void SetRTByPanelSize();
  void DragPanel(const Vector2& delta);
  void Pinch();
  bool FitsScreen(const Vector2& position, const Vector2& size) const;

  TouchPoints touchPoints_;
  Ref<RectTransform> panel_;
  Ref<RectTransform> image_;
  float rtRatio_ = 1;
  float panelRatio_ = 1;
  float rtPanelRatio_ = 1;
  float rtHeight_ = 1;
  Vector2 rtPanelDifferent_;
  Vector2 screenSize_{640, 1136};
  bool isLongScreen_ = false;
  bool measured_ = false;  // the ratios are recorded; layouts before that have nothing to fit
};

}  // namespace lotus

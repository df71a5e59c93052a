#pragma once
// The root of a UI tree: how its rects reach the screen, and where its graphics sort.
//
// ScreenSpaceOverlay: world space is screen pixels (origin bottom left); the root rect is the screen
//   divided by scaleFactor, pivot centre, its Transform at the screen's centre scaled by scaleFactor,
//   so one canvas unit covers scaleFactor pixels. Drawn and hit above everything else.
// ScreenSpaceCamera: the same rect, placed planeDistance in front of worldCamera and scaled so that it
//   fills that camera's view exactly. Without a live camera it behaves as an overlay (logged once).
// WorldSpace: an object of the 3D scene; its root rect is sized by its own sizeDelta and its Transform
//   is left to the scene. Screen points go through worldCamera, or the main camera when none is set.
// A Canvas on an object whose parent has a RectTransform is only part of the enclosing canvas.
#include <string>

#include "platform/core/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Camera;
class CanvasScaler;
class Device;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

const char* ToString(RenderMode mode);

class Canvas : public Behaviour<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  // Higher draws and hits on top of lower, among canvases of the same kind (overlay or not).
  int sortingOrder = 0;
  // World-space only: the canvas is drawn over the 3D scene instead of being hidden by what stands
  // between it and the camera (a label that must stay readable whatever walks in front of it).
  bool drawOverScene = false;

  // The enabled CanvasScaler's factor on this object when there is one (screen-space only), else the
  // canvas's own; a factor that is not positive and finite reads as 1, logged once.
  float scaleFactor() const;
  // For canvases without a scaler; refused with a log line unless positive and finite.
  void SetScaleFactor(float factor);

  // The mode in effect: a ScreenSpaceCamera canvas without a live camera is an overlay.
  RenderMode effectiveMode() const;
  bool isRootCanvas() const;
  // The camera that maps this canvas onto the screen: null for an overlay.
  Camera* eventCamera() const;
  // The pixels the canvas covers when screen-space: the device screen, or the camera's target.
  Vector2 pixelSize() const;

  // Added in Awake when the object has none.
  RectTransform* rectTransform() const;

  // ---- used by RectTransform and CanvasScaler
  bool drivesRootLayout() const { return renderMode != RenderMode::WorldSpace; }
  // Places the root's Transform on the screen (or before the camera) and gives the root rect's size.
  Vector2 LayOutRoot() const;
  Vector2 rootSize() const { return pixelSize() / scaleFactor(); }
  void SetScaler(CanvasScaler* scaler);

  void Awake() override;

 private:
  void WarnOnce(const char* what, const std::string& line) const;

  Device& device() const;

  float scaleFactor_ = 1;
  Ref<CanvasScaler> scaler_;
  mutable Device* device_ = nullptr;  // the engine's, which outlives every component
};

}  // namespace lotus

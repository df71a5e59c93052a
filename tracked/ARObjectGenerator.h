#pragma once
// The component on the tracker object that image tracking places on the printed picture. The first
// one to start creates the one AR object of the run (the scroll with the monk) and from then on moves
// it between two homes: on the picture while the picture is in view, and the on-screen node in front
// of the camera when the picture is lost or the front camera is in use, where one finger drags it and
// two pinch it. Each trip between them that the picture causes is reported to the host as
// "OnTrackerVisibilityChanged" ("2020&True" / "2020&False").
//
// The tracking signal is whether any camera sees the marker surface (the tracker's first child).
// While a glide is under way the picture is not looked at; a change meanwhile is acted on once the
// glide ends. While the front camera is in use the object stays on the screen even if the marker is
// in view: the AR view is off, the marker stands where it was last seen, and returning to it would
// only send the object back and forth.
//
// The shared state outlives scenes and is shared by every tracker object; the AR object's controller
// clears it when the object is destroyed (DestroyObject), so the next tracker makes a fresh one.
#include "bridge/HostCommandTargets.h"
#include "platform/core/Quaternion.h"
#include "platform/engine/Engine.h"

namespace lotus {

class ARObjectController;
class Renderer;

class ARObjectGenerator : public Behaviour<ARObjectGenerator>, public FrontCameraTarget {
 public:
  static constexpr float kArrivedDistance = 0.02f;
  static constexpr float kMoveShare = 0.2f;  // of the way per frame
  static constexpr float kTurnShare = 0.3f;
  static constexpr float kScaleShare = 0.3f;
  static constexpr float kOnScreenScale = 3;
  static constexpr float kDragRayLength = 5;
  static constexpr float kPinchSpeed = 0.004f;
  static constexpr float kMinPinchScale = 2;
  static constexpr float kMaxPinchScale = 5;
  static constexpr const char* kOnScreenNodeName = "OnScreenNode";

  // The run's shared state (one per engine): see the header comment.
  struct Shared {
    bool mIsInit = false;
    bool mIsAR = false;
    Ref<SceneObject> mNode;
    Ref<SceneObject> mOnScreenNode;
    Ref<SceneObject> mOnScreenSubNode;
    Ref<ARObjectController> mController;
  };
  static Shared& shared();

  Ref<SceneObject> arObjectPrefab;  // the AR object's template; scene data
  bool mIsFirstAppear = false;
  bool mIsTranslate = false;
  bool isFrontCamera = false;
  Ref<Renderer> mRenderer;
  int mOrientation = 1;  // Portrait

  static void DestroyObject();
  void SetFrontCamera(bool frontCamera) override { isFrontCamera = frontCamera; }
  void OnTrackerVisibilityChanged(bool _isVisible);
  Quaternion GetRotationByOrientation() const;
  // The on-screen rotation for an orientation: about the node's y axis, which faces the viewer.
  static Quaternion RotationForOrientation(int orientation);
  // The one-finger drag offset for a pointer, within the clamp box of the orientation.
  static Vector3 DragOffset(const Vector2& pointer, int screenWidth, int screenHeight, int orientation);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void StaticInitialize();
  bool MarkerVisible() const;
  void StartGlide(Sequence glide);
  Sequence ToggleOnScreen();
  Sequence ToggleAR();
  void ARImageDrag();
  void TakeOrientation();
};

}  // namespace lotus

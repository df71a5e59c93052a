#pragma once
// The main scene: the picture panel (a Gesture panel whose picture shows what "RenderCamera" renders)
// in one of two layouts, the full-screen tracker layout (gestures off) and the smaller sticker layout
// the visitor can drag and pinch, with a 0.5 s move between them that any move may interrupt and
// reverse from where the panel stands. It keeps "RenderCamera" clearing to a solid colour for the life
// of the scene and reports the scene as loaded.
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "tracked/Gesture.h"

namespace lotus {

class Camera;

class MainSceneManager : public Behaviour<MainSceneManager> {
 public:
  static constexpr float kMoveSeconds = 0.5f;
  static constexpr Vector2 kPanelPosition{320, -568};
  static constexpr Vector2 kStickerImageSize{400, 760};
  static constexpr Vector2 kTrackerImageSize{640, 1136};
  static constexpr const char* kRenderCameraName = "RenderCamera";

  Gesture::DefaultTransform stickedDefaultTransform;
  Gesture::DefaultTransform trackerDefaultTransform;
  Ref<Gesture> gesture;
  bool isTransferStick = false;
  bool isTransferTracker = false;
  Vector2 currentPos;
  Vector2 currentSize;
  float timer = 0;
  Ref<Camera> mCamera;
  Ref<SceneObject> uiCameraBorder;  // scene data

  void TransferingToStick();
  void TransferingToTracker();

  void Start() override;
  void Update() override;

  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence SetDefaultTransform(Gesture::DefaultTransform dt);
  Sequence SetUpRawImage();
  void BeginMove(bool toStick);
  void StepMove(bool toStick);
};

}  // namespace lotus

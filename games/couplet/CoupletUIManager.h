#pragma once
// The couplet reading's step panels, shown by their animation controller's triggers and bools
// ("TutEnd" with a capital T, "S1S2", "S3S3_1", "S3_1S3_2", "S3S4", "S4S5"): the tutorial, the two hold
// buttons that must both be down while the visitor reads, the mask over the couplet, the monk's turn,
// the gesture panel `rtPanel` that can then be dragged and pinched, and the photo with its preview.
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

class CoupletManager;

class CoupletUIManager : public Behaviour<CoupletUIManager> {
 public:
  static constexpr float kMaskOffset = 360.0f;
  static constexpr const char* kPreviewPath = "PanelStep/Step5Image/RawImage";
  static constexpr const char* kMaskPath = "PanelStep/Step3Img01/ImageFront";

  Ref<Animator> mAnimator;
  Ref<CoupletManager> coupletManager;
  Ref<RawImage> screenShotImage;
  Ref<RectTransform> rtLyricsMask;
  Ref<SceneObject> rtPanel;  // carries the Gesture panel; scene data
  int buttonCount = 0;

  void Awake() override;

  void OnTutEndBtnClick();
  void OnStep1BtnPressed();
  void OnStep1BtnReleased();
  void Step3LyricsMask(float level);
  void Step3_1();
  void Step3_2();
  void Step4();
  void OnScreenshotBtnClick();
  void OnBackBtnClick();
  void OnFinishBtnClick();

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void Trigger(const char* name);
  void Bool(const char* name, bool value);
};

}  // namespace lotus

#pragma once
// The pour-water ritual's step panels: the tutorial pages swiped left and right, the two hold buttons
// that must both be down while the visitor chants, the chant mask, and the steps after it, which the
// panels' animation controller shows by its bools and triggers ("tutPage", "tutEnd", "S1S2", "S3S4",
// "S4S5", "S5S6", "S6S7", "S7S8"). The photo step shows the photo just taken in `screenShotImage`.
#include "platform/animation/Animator.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

class APIBridge;
class PourWaterManager;

class PourWaterUIManager : public Behaviour<PourWaterUIManager> {
 public:
  static constexpr float kMaskOffset = 715.0f;
  static constexpr float kSwipeShare = 0.75f;  // of a swipe's direction, across

  Ref<Animator> mAnimator;
  Ref<APIBridge> apiBridge;
  Ref<PourWaterManager> pourWaterManager;
  Ref<RawImage> screenShotImage;
  Ref<RectTransform> rtLyricsMask;
  Vector2 temp_cpos;
  int buttonCount = 0;

  void Awake() override;

  void OnTutPageDragBegin(const PointerEventData& data);
  void OnTutPageDragEnd(const PointerEventData& data);
  void OnTutEndBtnClick();
  void OnStep1BtnPressed();
  void OnStep1BtnReleased();
  void Step3LyricsMask(float level);
  void Step4();
  void Step5();
  void Step6();
  void Step7();
  void Step8();
  void OnBackBtnClick();
  void OnFinishBtnClick();

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void Trigger(const char* name);
  void Bool(const char* name, bool value);
};

}  // namespace lotus

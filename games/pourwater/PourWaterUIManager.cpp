/*
 * Turns touches on the ritual's panels into animator parameters and into starts and stops of the
 * chant recording. Awake looks up the manager, the mask and the animator that the handlers use
 * later, and a handler whose reference is empty skips that part of its work. Step4 to Step7 only
 * fire a transition, so the order of the steps comes from their callers and the animation
 * controller.
 */
#include "games/pourwater/PourWaterUIManager.h"

#include <cmath>
#include <optional>

#include "ar/TextureCapture.h"
#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "games/pourwater/PourWaterManager.h"
#include "platform/core/Log.h"

namespace lotus {

void PourWaterUIManager::Awake() {
  apiBridge = Ref<APIBridge>(APIBridge::GetSingleton());
  pourWaterManager = Ref<PourWaterManager>(engine().FindObjectOfType<PourWaterManager>());
  SceneObject* mask = gameObject().FindChild("PanelStep/Step3Img01/ImageFront");
  rtLyricsMask = Ref<RectTransform>(mask != nullptr ? mask->GetComponent<RectTransform>() : nullptr);
  if (!rtLyricsMask) Log::Warning(Cat(Engine::Describe(this), ": no chant mask at PanelStep/Step3Img01/ImageFront"));
  mAnimator = Ref<Animator>(gameObject().GetComponent<Animator>());
  Bool("tutPage", false);
}

void PourWaterUIManager::Trigger(const char* name) {
  if (Animator* a = mAnimator.Get()) a->SetTrigger(name);
}

void PourWaterUIManager::Bool(const char* name, bool value) {
  if (Animator* a = mAnimator.Get()) a->SetBool(name, value);
}

void PourWaterUIManager::OnTutPageDragBegin(const PointerEventData& data) { temp_cpos = data.position; }

void PourWaterUIManager::OnTutPageDragEnd(const PointerEventData& data) {
  const Vector2 moved = data.position - temp_cpos;
  // A drag that ends where it began has no direction: it is neither swipe.
  if (!(moved.Magnitude() > 0.0f)) return;
  // The length is divided out, so only the angle counts: a drag of (-30, 10) has an x of about
  // -0.95 and sets the page bool, while (-30, 30) gives -0.71 and changes nothing.
  const Vector2 direction = moved.Normalized();
  if (direction.x > kSwipeShare) Bool("tutPage", false);
  else if (direction.x < -kSwipeShare) Bool("tutPage", true);
}

void PourWaterUIManager::OnTutEndBtnClick() { Trigger("tutEnd"); }

void PourWaterUIManager::OnStep1BtnPressed() {
  buttonCount += 1;
  // Recording starts only on the press that brings the count to exactly two; the first button held
  // alone has no effect yet.
  if (buttonCount != 2) return;
  Bool("S1S2", true);
  if (PourWaterManager* manager = pourWaterManager.Get()) manager->StartRecording();
}

void PourWaterUIManager::OnStep1BtnReleased() {
  buttonCount -= 1;
  // Letting go of either button is enough to end the chant, so this does not look at how many are
  // still down.
  Bool("S1S2", false);
  if (PourWaterManager* manager = pourWaterManager.Get()) manager->StopRecording();
}

void PourWaterUIManager::Step3LyricsMask(float level) {
  // Level 0 gives an offset of 715, level 0.5 gives 357.5 and level 1 gives 0. The level is not
  // clamped here.
  if (RectTransform* mask = rtLyricsMask.Get()) mask->SetOffsetMin({0, (1 - level) * kMaskOffset});
}

void PourWaterUIManager::Step4() { Trigger("S3S4"); }
void PourWaterUIManager::Step5() { Trigger("S4S5"); }
void PourWaterUIManager::Step6() { Trigger("S5S6"); }
void PourWaterUIManager::Step7() { Trigger("S6S7"); }

void PourWaterUIManager::Step8() {
  // Set before the capture is looked up, so the photo panel opens even when no photo can be taken.
  Bool("S7S8", true);
  TextureCapture* capture = engine().FindObjectOfType<TextureCapture>();
  if (capture == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": the scene has no TextureCapture; no photo taken"));
    return;
  }
  capture->RequestScreenshot(screenShotImage.Get(), std::nullopt, false);
}

void PourWaterUIManager::OnBackBtnClick() { Bool("S7S8", false); }

void PourWaterUIManager::OnFinishBtnClick() { HostEvents::SendPhotoGameEnd(PhotoGame::PourWater); }

void PourWaterUIManager::DeclareOperations(OperationTable& ops) {
  ops.Add("OnTutEndBtnClick", &PourWaterUIManager::OnTutEndBtnClick);
  ops.Add("OnStep1BtnPressed", &PourWaterUIManager::OnStep1BtnPressed);
  ops.Add("OnStep1BtnReleased", &PourWaterUIManager::OnStep1BtnReleased);
  ops.Add("Step3LyricsMask", &PourWaterUIManager::Step3LyricsMask);
  ops.Add("Step4", &PourWaterUIManager::Step4);
  ops.Add("Step5", &PourWaterUIManager::Step5);
  ops.Add("Step6", &PourWaterUIManager::Step6);
  ops.Add("Step7", &PourWaterUIManager::Step7);
  ops.Add("Step8", &PourWaterUIManager::Step8);
  ops.Add("OnBackBtnClick", &PourWaterUIManager::OnBackBtnClick);
  ops.Add("OnFinishBtnClick", &PourWaterUIManager::OnFinishBtnClick);
}

void PourWaterUIManager::DeclareFields(FieldTable& fields) {
  fields.Add("screenShotImage", &PourWaterUIManager::screenShotImage);
  fields.Add("rtLyricsMask", &PourWaterUIManager::rtLyricsMask);
}

}  // namespace lotus

/*
 * Turns the buttons of the couplet screen into Animator triggers and bools and tells
 * CoupletManager when to record. Once both step 1 buttons are held, the manager takes the lead: it
 * moves the text mask and calls Step3_1 and Step3_2 when the reading is accepted and the monk has
 * finished. The remaining handlers lead through the photo part and report to the host. Apart from
 * buttonCount, the screen's progress is kept in the Animator.
 */
#include "games/couplet/CoupletUIManager.h"

#include <optional>

#include "ar/TextureCapture.h"
#include "bridge/HostEvents.h"
#include "games/couplet/CoupletManager.h"
#include "platform/core/Log.h"
#include "tracked/Gesture.h"

namespace lotus {

void CoupletUIManager::Awake() {
  coupletManager = Ref<CoupletManager>(engine().FindObjectOfType<CoupletManager>());
  SceneObject* preview = gameObject().FindChild(kPreviewPath);
  screenShotImage = Ref<RawImage>(preview != nullptr ? preview->GetComponent<RawImage>() : nullptr);
  if (!screenShotImage) Log::Warning(Cat(Engine::Describe(this), ": no photo preview at ", kPreviewPath));
  SceneObject* mask = gameObject().FindChild(kMaskPath);
  rtLyricsMask = Ref<RectTransform>(mask != nullptr ? mask->GetComponent<RectTransform>() : nullptr);
  if (!rtLyricsMask) Log::Warning(Cat(Engine::Describe(this), ": no couplet mask at ", kMaskPath));
  mAnimator = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void CoupletUIManager::Trigger(const char* name) {
  if (Animator* a = mAnimator.Get()) a->SetTrigger(name);
}

void CoupletUIManager::Bool(const char* name, bool value) {
  if (Animator* a = mAnimator.Get()) a->SetBool(name, value);
}

void CoupletUIManager::OnTutEndBtnClick() { Trigger("TutEnd"); }

// Recording starts on the change from one held button to two. The count is not clamped, so every
// press needs exactly one matching release.
void CoupletUIManager::OnStep1BtnPressed() {
  buttonCount += 1;
  if (buttonCount != 2) return;
  Bool("S1S2", true);
  if (CoupletManager* manager = coupletManager.Get()) manager->StartRecording();
}

// Letting go of either button ends the recording; with two held, the count falls to 1 and pressing
// the other again starts a new one.
void CoupletUIManager::OnStep1BtnReleased() {
  buttonCount -= 1;
  Bool("S1S2", false);
  if (CoupletManager* manager = coupletManager.Get()) manager->StopRecording();
}

void CoupletUIManager::Step3LyricsMask(float level) {
  // Level 0 gives the full kMaskOffset, 0.25 three quarters of it and 1 none.
  if (RectTransform* mask = rtLyricsMask.Get()) mask->SetOffsetMin({0, (1 - level) * kMaskOffset});
}

void CoupletUIManager::Step3_1() {
  Trigger("S3S3_1");
  // The panel is active from here on, while the monk's animation still plays; Step3_2 turns its
  // Gesture on afterwards.
  if (SceneObject* panel = rtPanel.Get()) panel->SetActive(true);
}

void CoupletUIManager::Step3_2() {
  Trigger("S3_1S3_2");
  // A missing panel and a panel without a Gesture end the same way: the trigger has been sent, the
  // rest is skipped with a warning.
  Gesture* gesture = rtPanel ? rtPanel->GetComponent<Gesture>() : nullptr;
  if (gesture == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": rtPanel carries no Gesture; the panel cannot be moved"));
    return;
  }
  gesture->enable = true;
  // ChangeOrientation takes no argument, so portrait is put into the field before the call.
  gesture->currentOrientation = Gesture::kPortrait;
  gesture->ChangeOrientation();
}

void CoupletUIManager::Step4() {
  Trigger("S3S4");
  HostEvents::Send(HostEvent::OnClickPhoto);
}

void CoupletUIManager::OnScreenshotBtnClick() {
  // Set before the capture is looked up, so the screen changes even when no photo can be taken;
  // OnBackBtnClick clears it again.
  Bool("S4S5", true);
  TextureCapture* capture = engine().FindObjectOfType<TextureCapture>();
  if (capture == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": the scene has no TextureCapture; no photo taken"));
    return;
  }
  // The preview is null here if Awake found none at kPreviewPath.
  capture->RequestScreenshot(screenShotImage.Get(), std::nullopt, false);
}

void CoupletUIManager::OnBackBtnClick() { Bool("S4S5", false); }

// Only informs the host; the Animator and the panel stay as they are.
void CoupletUIManager::OnFinishBtnClick() { HostEvents::SendPhotoGameEnd(PhotoGame::Couplet); }

void CoupletUIManager::DeclareOperations(OperationTable& ops) {
  ops.Add("OnTutEndBtnClick", &CoupletUIManager::OnTutEndBtnClick);
  ops.Add("OnStep1BtnPressed", &CoupletUIManager::OnStep1BtnPressed);
  ops.Add("OnStep1BtnReleased", &CoupletUIManager::OnStep1BtnReleased);
  ops.Add("Step3LyricsMask", &CoupletUIManager::Step3LyricsMask);
  ops.Add("Step3_1", &CoupletUIManager::Step3_1);
  ops.Add("Step3_2", &CoupletUIManager::Step3_2);
  ops.Add("Step4", &CoupletUIManager::Step4);
  ops.Add("OnScreenshotBtnClick", &CoupletUIManager::OnScreenshotBtnClick);
  ops.Add("OnBackBtnClick", &CoupletUIManager::OnBackBtnClick);
  ops.Add("OnFinishBtnClick", &CoupletUIManager::OnFinishBtnClick);
}

void CoupletUIManager::DeclareFields(FieldTable& fields) {
  fields.Add("screenShotImage", &CoupletUIManager::screenShotImage);
  fields.Add("rtLyricsMask", &CoupletUIManager::rtLyricsMask);
}

}  // namespace lotus

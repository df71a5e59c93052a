/*
 * Moves the picture panel between two layouts, driven by a pair of direction flags that Update
 * checks every frame. BeginMove records the starting position and size, disables the gesture panel
 * and sets one flag. StepMove interpolates until the time is up, then writes the exact end values
 * and has a sequence hand the layout's default transform to the gesture panel. A separate endless
 * sequence guards the render camera's clear mode.
 */
#include "tracked/MainSceneManager.h"

#include "bridge/HostEvents.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "tracked/ShamiController.h"

namespace lotus {

void MainSceneManager::Start() {
  gesture = Ref<Gesture>(engine().FindObjectOfType<Gesture>());
  SceneObject* renderCamera = engine().FindObject(kRenderCameraName);
  mCamera = Ref<Camera>(renderCamera != nullptr ? renderCamera->GetComponent<Camera>() : nullptr);
  if (!gesture) Log::Warning(Cat(Engine::Describe(this), ": the scene has no Gesture panel; the layouts do nothing"));
  StartSequence(SetDefaultTransform(trackerDefaultTransform));
  StartSequence(SetUpRawImage());
  HostEvents::SendSceneLoaded();
}

// The transform is taken by value, so the sequence keeps its own copy across the wait.
Sequence MainSceneManager::SetDefaultTransform(Gesture::DefaultTransform dt) {
  // The wait lets the caller finish first: StepMove writes the final position and sizes after
  // starting this sequence, and ChangeOrientation must come after them.
  co_await end_of_frame();
  if (Gesture* g = gesture.Get()) {
    g->currentOrientation = Gesture::kPortrait;
    g->defaultTransform = dt;
    g->ChangeOrientation();
  }
}

Sequence MainSceneManager::SetUpRawImage() {
  for (int i = 0; i < ShamiController::kSettleFrames; ++i) co_await end_of_frame();
  // The loop has no exit of its own; the wait in each turn gives control back to the engine, which
  // would otherwise hang here.
  while (true) {
    KeepSolidColorClear(mCamera.Get());
    co_await end_of_frame();
  }
}

void MainSceneManager::BeginMove(bool toStick) {
  Gesture* g = gesture.Get();
  if (g == nullptr || g->Panel() == nullptr || g->Image() == nullptr) return;
  currentPos = g->Panel()->anchoredPosition();
  currentSize = g->Image()->sizeDelta();
  // The flags are set as opposites, so a call during a move replaces its direction instead of
  // running both.
  isTransferStick = toStick;
  isTransferTracker = !toStick;
  g->Disable();
  timer = 0;
}

void MainSceneManager::TransferingToStick() { BeginMove(true); }
void MainSceneManager::TransferingToTracker() { BeginMove(false); }

void MainSceneManager::Update() {
  if (isTransferStick) StepMove(true);
  else if (isTransferTracker) StepMove(false);
}

void MainSceneManager::StepMove(bool toStick) {
  Gesture* g = gesture.Get();
  RectTransform* panel = g != nullptr ? g->Panel() : nullptr;
  RectTransform* image = g != nullptr ? g->Image() : nullptr;
  if (panel == nullptr || image == nullptr) {
    isTransferStick = isTransferTracker = false;
    return;
  }
  timer += Time::deltaTime();
  const Vector2 inside = g->rtPanelDifferent();
  const Vector2 targetImagePosition = toStick ? inside : Vector2{0, 0};
  const Vector2 targetImageSize = toStick ? kStickerImageSize : kTrackerImageSize;
  if (timer <= kMoveSeconds) {
    // Doubling maps 0 to 0.5 s onto 0 to 1, so the factor must change along with kMoveSeconds. At
    // 0.25 s, t is 0.5 and a width going from 640 to 400 stands at 520.
    const float t = timer * 2;
    image->SetAnchoredPosition(Lerp(toStick ? Vector2{0, 0} : inside, targetImagePosition, t));
    panel->SetAnchoredPosition(Lerp(currentPos, kPanelPosition, t));
    image->SetSizeDelta(Lerp(currentSize, targetImageSize, t));
    return;
  }
  // Reached in the first frame past the time limit; t is not used there, so the layout ends
  // exactly on its targets whatever the frame length.
  isTransferStick = isTransferTracker = false;
  if (toStick) {
    g->enable = true;
    g->currentOrientation = Gesture::kPortrait;
    g->ChangeOrientation();
    StartSequence(SetDefaultTransform(stickedDefaultTransform));
  } else {
    StartSequence(SetDefaultTransform(trackerDefaultTransform));
  }
  image->SetAnchoredPosition(targetImagePosition);
  image->SetSizeDelta(targetImageSize);
  panel->SetAnchoredPosition(kPanelPosition);
}

void MainSceneManager::DeclareOperations(OperationTable& ops) {
  ops.Add("TransferingToStick", &MainSceneManager::TransferingToStick);
  ops.Add("TransferingToTracker", &MainSceneManager::TransferingToTracker);
}

}  // namespace lotus

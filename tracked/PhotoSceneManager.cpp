/*
 * Leads the photo scene through its two steps and switches between pose objects. Awake looks up
 * the animator and the panel and triggers the first step; the start button triggers the second and
 * reveals the panel and the switch button. ToggleShamiAnimation only works out the next index and
 * leaves the switch to SetShamiAnimation.
 */
#include "tracked/PhotoSceneManager.h"

#include "bridge/HostEvents.h"
#include "platform/animation/Animator.h"

namespace lotus {

void PhotoSceneManager::Awake() {
  SceneObject* overlay = engine().FindObject("CanvasOverlay");
  mAnimator = Ref<Animator>(overlay != nullptr ? overlay->GetComponent<Animator>() : nullptr);
  SceneObject* canvasCamera = engine().FindObject("CanvasCamera");
  photoObject = Ref<SceneObject>(canvasCamera != nullptr ? canvasCamera->FindChild("Panel") : nullptr);
  if (!mAnimator || !photoObject)
    Log::Warning(Cat(Engine::Describe(this), ": no CanvasOverlay Animator or CanvasCamera/Panel; the steps are not shown"));
  if (Animator* a = mAnimator.Get()) a->SetTrigger("step1");
}

void PhotoSceneManager::Start() { HostEvents::SendSceneLoaded(); }

void PhotoSceneManager::OnClickStartBtn() {
  // Each object is optional here, and the host is told of the click even if none of them exists.
  if (Animator* a = mAnimator.Get()) a->SetTrigger("step2");
  if (SceneObject* panel = photoObject.Get()) panel->SetActive(true);
  if (SceneObject* button = switchButton.Get()) button->SetActive(true);
  HostEvents::Send(HostEvent::OnClickPhoto);
}

void PhotoSceneManager::ToggleShamiAnimation() {
  const int count = static_cast<int>(shamiAnimations.size());
  // With three poses, 2 + 1 reaches the count and wraps to 0. An empty list also gives 0, which
  // SetShamiAnimation then rejects.
  SetShamiAnimation(currentAnimation + 1 >= count ? 0 : currentAnimation + 1);
}

void PhotoSceneManager::SetShamiAnimation(int _type) {
  if (_type < 0 || _type >= static_cast<int>(shamiAnimations.size())) return;
  // The old pose is hidden before the new one is shown, so choosing the current pose again leaves
  // it visible.
  if (currentAnimation >= 0 && currentAnimation < static_cast<int>(shamiAnimations.size()))
    if (SceneObject* shown = shamiAnimations[static_cast<std::size_t>(currentAnimation)].Get()) shown->SetActive(false);
  currentAnimation = _type;
  if (SceneObject* next = shamiAnimations[static_cast<std::size_t>(_type)].Get()) next->SetActive(true);
}

void PhotoSceneManager::DeclareOperations(OperationTable& ops) {
  ops.Add("OnClickStartBtn", &PhotoSceneManager::OnClickStartBtn);
  ops.Add("ToggleShamiAnimation", &PhotoSceneManager::ToggleShamiAnimation);
  ops.Add("SetShamiAnimation", &PhotoSceneManager::SetShamiAnimation);
}

}  // namespace lotus

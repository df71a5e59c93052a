/*
 * Turns the events of the parts game into animator triggers, particles and host messages. Start
 * looks up the icon animators once, OnSelectItem lights them by kind, and Win fires the panel's
 * trigger and later freezes the icons.
 */
#include "games/parts/PartUIManager.h"

#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "platform/core/Log.h"

namespace lotus {

void PartUIManager::Start() {
  MiniGameUIManager::Start();
  for (int i = 0; i < PartController::kPartKinds; ++i) {
    // The slot number is also the kind's value, which OnSelectItem uses as its index: slot 0 holds
    // the icon at "PanelGame/PanelParts/Part1".
    const std::string path = kIconPath + PartController::PartsName(i);
    SceneObject* icon = gameObject().FindChild(path);
    Animator* animator = icon != nullptr ? icon->GetComponent<Animator>() : nullptr;
    if (animator == nullptr) Log::Warning(Cat(Engine::Describe(this), ": no icon animator at ", path));
    partsAnimators[static_cast<std::size_t>(i)] = Ref<Animator>(animator);
  }
  if (ParticleSystem* particles = winParticle.Get()) particles->Stop();
}

MiniGame* PartUIManager::FindGame() {
  if (!partManager) partManager = Ref<PartManager>(PartManager::instance());
  return partManager.Get();
}

void PartUIManager::Win() {
  // The wait is inside the sequence, so "winGame" is triggered without the half-second delay.
  StartSequence(HoldIcons());
  Trigger("winGame");
}

Sequence PartUIManager::HoldIcons() {
  co_await seconds(kIconSettleSeconds);
  for (const Ref<Animator>& icon : partsAnimators)
    if (Animator* animator = icon.Get()) {
      // Must come before the animator is switched off, because it decides whether the icon keeps
      // its look at that moment.
      animator->keepStateOnDisable = true;
      animator->SetEnabled(false);
    }
}

void PartUIManager::OnWinAnimationStart() {
  ParticleSystem* particles = winParticle.Get();
  if (particles == nullptr) return;
  // The object is made active first, so that Play has an active object to run on.
  particles->gameObject().SetActive(true);
  particles->Play();
}

void PartUIManager::OnClickWinBtn() {
  if (Animator* animator = mAnimator.Get()) animator->SetBool("endGame2", true);
}

void PartUIManager::OnSelectItem(int idx) {
  // The range check also keeps a bad index from reading outside the six-slot array.
  if (idx < 0 || idx >= PartController::kPartKinds) {
    Log::Warning(Cat(Engine::Describe(this), ": no icon for part kind ", idx));
    return;
  }
  if (Animator* animator = partsAnimators[static_cast<std::size_t>(idx)].Get()) animator->SetTrigger("trigger");
}

void PartUIManager::OnClickRetryBtn() {
  // Retry opens the scene again instead of resetting the score, clock and parts one by one.
  if (APIBridge* bridge = APIBridge::GetSingleton()) bridge->OpenSceneWithBackCamera("PartScene");
}

void PartUIManager::ReportGameDone() { HostEvents::Send(HostEvent::OnPartFinished); }

void PartUIManager::DeclareOperations(OperationTable& ops) {
  MiniGameUIManager::DeclareOperations(ops);
  ops.Add("Win", &PartUIManager::Win);
  ops.Add("OnWinAnimationStart", &PartUIManager::OnWinAnimationStart);
  ops.Add("OnClickWinBtn", &PartUIManager::OnClickWinBtn);
  ops.Add("OnSelectItem", &PartUIManager::OnSelectItem);
  ops.Add("OnClickRetryBtn", &PartUIManager::OnClickRetryBtn);
}

}  // namespace lotus

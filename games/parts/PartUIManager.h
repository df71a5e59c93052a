#pragma once
// The parts game's UI: the mini-game frame, the six part icons that light up as their kinds are
// collected, the win panel with its particles, the retry button, and at the end "OnPartFinished"
// (the game sends no score).
#include <array>

#include "games/MiniGameUIManager.h"
#include "games/parts/PartManager.h"
#include "platform/particles/ParticleSystem.h"

namespace lotus {

class PartUIManager : public Behaviour<PartUIManager, MiniGameUIManager> {
 public:
  static constexpr const char* kIconPath = "PanelGame/PanelParts/";

  Ref<PartManager> partManager;
  std::array<Ref<Animator>, PartController::kPartKinds> partsAnimators;
  Ref<ParticleSystem> winParticle;

  void Start() override;

  void Win();
  void OnWinAnimationStart();
  void OnClickWinBtn();
  // A kind outside the six icons is logged and lights nothing.
  void OnSelectItem(int idx);
  void OnClickRetryBtn();

  static void DeclareOperations(OperationTable& ops);

 protected:
  MiniGame* FindGame() override;
  void ReportGameDone() override;
};

}  // namespace lotus

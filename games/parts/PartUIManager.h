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
  // The win comes in the frame that collects the last kind, whose icon has only just been triggered:
  // the icons' animators are switched off (keeping their look) once that icon has lit up.
  static constexpr float kIconSettleSeconds = 0.5f;

  Ref<PartManager> partManager;
  std::array<Ref<Animator>, PartController::kPartKinds> partsAnimators;
  Ref<ParticleSystem> winParticle;

  void Start() override;

  // Triggers "winGame", then holds the six icons as they are.
  void Win();
  void OnWinAnimationStart();
  void OnClickWinBtn();
  // A kind outside the six icons is logged and lights nothing.
  void OnSelectItem(int idx);
  void OnClickRetryBtn();

  static void DeclareOperations(OperationTable& ops);

 protected:
  MiniGame* FindGame() override;
  Sequence HoldIcons();
  void ReportGameDone() override;
};

}  // namespace lotus

#pragma once
// The balloon game's UI: the mini-game frame, and at the end the score to the host ("OnScoreRecieved",
// then "OnScoreReceived", then "OnBalloonFinished").
#include "games/MiniGameUIManager.h"
#include "games/balloon/BalloonManager.h"

namespace lotus {

class BalloonUIManager : public Behaviour<BalloonUIManager, MiniGameUIManager> {
 public:
  Ref<BalloonManager> balloonManager;

 protected:
  MiniGame* FindGame() override;
  void ReportGameDone() override;
};

}  // namespace lotus

#pragma once
// The runner game's UI: the mini-game frame, whose clock here is the runner's own per-frame one, and at
// the end the score cut towards zero to the host ("OnScoreReceived", then "OnScoreRecieved", then
// "OnRunnerFinished").
#include "games/MiniGameUIManager.h"
#include "games/runner/RunnerManager.h"

namespace lotus {

class RunnerUIManager : public Behaviour<RunnerUIManager, MiniGameUIManager> {
 public:
  Ref<RunnerManager> runnerManager;

 protected:
  MiniGame* FindGame() override;
  void ReportGameDone() override;
};

}  // namespace lotus

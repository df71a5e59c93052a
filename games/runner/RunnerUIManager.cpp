/*
 * Keeps a handle to the runner game, looked up again whenever it is empty, and reports its score,
 * or 0 without a game.
 */
#include "games/runner/RunnerUIManager.h"

#include "bridge/HostEvents.h"

namespace lotus {

MiniGame* RunnerUIManager::FindGame() {
  if (!runnerManager) runnerManager = Ref<RunnerManager>(RunnerManager::instance());
  return runnerManager.Get();
}

void RunnerUIManager::ReportGameDone() {
  const MiniGame* manager = FindGame();
  HostEvents::SendGameEnd(ScoredGame::Runner, manager != nullptr ? manager->score() : 0);
}

}  // namespace lotus

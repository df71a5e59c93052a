/*
 * Finds the balloon manager on first need, keeps it, and reports its score to the host when the
 * game is done.
 */
#include "games/balloon/BalloonUIManager.h"

#include "bridge/HostEvents.h"

namespace lotus {

MiniGame* BalloonUIManager::FindGame() {
  if (!balloonManager) balloonManager = Ref<BalloonManager>(BalloonManager::instance());
  return balloonManager.Get();
}

void BalloonUIManager::ReportGameDone() {
  // The downcast holds because FindGame above returns a BalloonManager or null.
  BalloonManager* manager = static_cast<BalloonManager*>(FindGame());
  HostEvents::SendGameEnd(ScoredGame::Balloon, manager != nullptr ? manager->score() : 0);
}

}  // namespace lotus

/*
 * Handles touchable things on the road: collecting one shrinks it and switches its colliders off,
 * and SetUp undoes both when the manager places it again. The object stays on its segment
 * meanwhile; the manager pools it later.
 */
#include "games/runner/RunnerObjectController.h"

#include "games/runner/RunnerManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/tween/Tweens.h"

namespace lotus {

void RunnerObjectController::Start() { runnerManager = Ref<RunnerManager>(RunnerManager::instance()); }

RunnerManager* RunnerObjectController::Manager() {
  // Looks again while the reference is empty, so it also works before Start.
  if (!runnerManager) runnerManager = Ref<RunnerManager>(RunnerManager::instance());
  return runnerManager.Get();
}

void RunnerObjectController::OnGetItem() {
  Disappear();
  RunnerManager* manager = Manager();
  if (manager != nullptr && manager->_isGameStart) manager->AddScore(static_cast<float>(score));
}

void RunnerObjectController::Disappear() {
  // A shrinking pickup would touch the car again as it grows and shrinks; it counts once.
  mCollected = true;
  SetTouchable(false);
  seq.Kill();
  SceneObject& o = gameObject();
  // The three scalings overlap, squashing then stretching, and the last ends at zero size after
  // 0.22 s.
  seq = Tweens::Sequence(o)
            .Insert(0, Tweens::Scale(o, Vector3{1.2f, 0.9f, 1}, 0.1f))
            .Insert(0.01f, Tweens::Scale(o, Vector3{0.9f, 1.2f, 1}, 0.1f))
            .Insert(0.02f, Tweens::Scale(o, Vector3{0, 0, 1}, 0.2f));
}

void RunnerObjectController::SetUp() {
  // A shrink still running would overwrite the full scale set below.
  seq.Kill();
  mCollected = false;
  transform().SetLocalScale({1, 1, 1});
  SetTouchable(true);
}

void RunnerObjectController::SetTouchable(bool touchable) {
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true)) c->SetEnabled(touchable);
}

void RunnerObjectController::DeclareOperations(OperationTable& ops) {
  ops.Add("OnGetItem", &RunnerObjectController::OnGetItem);
  ops.Add("Disappear", &RunnerObjectController::Disappear);
}

}  // namespace lotus

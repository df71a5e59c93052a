#pragma once
// What the player's car can touch on the road: a pickup (`isItem`, worth `score` points) or an
// obstacle. Opponent cars derive from it, so the car finds every touched thing as one of these.
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSequence.h"

namespace lotus {

class RunnerManager;

class RunnerObjectController : public Behaviour<RunnerObjectController> {
 public:
  TweenSequence seq;
  bool isItem = false;
  int score = 0;
  Ref<RunnerManager> runnerManager;

  // Shrinks the pickup away; its points count only while the game runs.
  void OnGetItem();
  void Disappear();
  // Full size and touchable again, for a copy put back on a segment from its pool.
  void SetUp();
  // Whether it was collected since it was last put on a segment.
  bool collected() const { return mCollected; }

  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 protected:
  RunnerManager* Manager();

 private:
  void SetTouchable(bool touchable);
  bool mCollected = false;
};

}  // namespace lotus

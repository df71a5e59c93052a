#pragma once
// The balloon game: balloons rise all around the viewer from 2 × _balloonCount angle slots, of which
// _balloonCount are taken at any time; a tap pops one for its points, or takes 5 seconds off the
// clock for a bomb. A balloon that pops or rises out of reach goes to the pool and comes back at once
// at another free slot, so balloons are copied from their templates only when first created.
//
// Every balloon in play is named "balloon" followed by its slot angle in a float's default text
// ("balloon30"), which is read back when it leaves play. A name that no longer reads back as the
// balloon's slot is logged and the slot comes from the balloon's own record, so the slot list never
// loses or repeats a slot.
#include <vector>

#include "games/MiniGame.h"
#include "games/balloon/BalloonController.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class BalloonUIManager;

class BalloonManager : public Behaviour<BalloonManager>, public MiniGame {
 public:
  static constexpr int GAME_TIME = 30;
  static constexpr int BOMB_PENALTY = 5;
  static constexpr int MAX_BALLOON_COUNT = 10000;
  // Clips of the scene's sound player (AudioManager); a scene without one plays nothing.
  static constexpr int kPopSound = 0;
  static constexpr int kBombSound = 1;

  // The stored manager, or the first one found in the scene when the stored one is gone.
  static BalloonManager* instance();

  std::vector<Ref<SceneObject>> BalloonResources;
  std::vector<Ref<SceneObject>> BalloonResourcesBomb;  // only the first is used
  std::vector<Ref<SceneObject>> _listBalloonPool;
  std::vector<float> XPos;
  int _count = GAME_TIME;
  int _score = 0;
  bool _isGameStart = false;
  // Scene data; a count below 0 or above MAX_BALLOON_COUNT, or a bombRatio outside 0..1, is logged and
  // taken at the nearest bound.
  int _balloonCount = 6;
  float bombRatio = 0.3f;
  Ref<BalloonController> _selectedBalloon;
  Ref<BalloonUIManager> balloonUIManager;

  int score() const override { return _score; }
  // Creates the balloons, still until GameStart.
  void CountStart() override;
  void GameStart() override;
  void Pause() override;
  void Resume() override;
  // Pointer events with the screen position, from the game's touch area.
  void OnPointerDown(Vector2 position);
  void OnPointerUp(Vector2 position);
  // The balloon leaves play and a balloon comes back at once from the pool.
  void RecycleBalloon(BalloonController& balloon);

  // The balloons among the manager's children.
  std::vector<BalloonController*> Balloons() const;
  // The 2 × _balloonCount slots, all free; done when the manager wakes, and again by a caller that
  // changes _balloonCount before the balloons are created.
  void MakeSlots();

  void Awake() override;
  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  struct Statics {
    Ref<BalloonManager> stored;
  };
  void GenerateBalloon(bool isBomb, int index);
  SceneObject* NewBalloon(bool isBomb, int index);
  float TakeSlot();
  float SlotOf(const BalloonController& balloon) const;
  void Pop(BalloonController& balloon);
  void CountDown();
  void SetAllPlaying(bool playing);
  BalloonUIManager* UI();
};

}  // namespace lotus

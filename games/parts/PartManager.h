#pragma once
// The parts game: NUM_SAME_PART_TYPE copies of each part template turn around the viewer; a tap
// collects one. The first copy of a kind gives 500 points and lights its icon; every kind collected
// wins at once. The clock shows 29 down to 00 and runs out at the tick after "00".
#include <vector>

#include "games/MiniGame.h"
#include "games/parts/PartController.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class PartUIManager;

class PartManager : public Behaviour<PartManager>, public MiniGame {
 public:
  static constexpr int GAME_TIME = 30;
  static constexpr int NUM_SAME_PART_TYPE = 3;
  static constexpr int PART_SCORE = 500;
  // Clips of the scene's sound player (AudioManager); a scene without one plays nothing.
  static constexpr int kCollectSound = 0;
  static constexpr int kWinSound = 1;

  static PartManager* instance();

  std::vector<Ref<SceneObject>> listPartsResources;
  std::vector<PartController::Parts> collectedParts;
  Ref<SceneObject> _transformPartLayer;
  int _count = GAME_TIME;
  int _score = 0;
  bool _isGameStart = false;
  Ref<PartController> _selectedParts;
  Ref<PartUIManager> partUIManager;

  int score() const override { return _score; }
  void CountStart() override;
  void GameStart() override;
  void Pause() override;
  void Resume() override;
  void OnPointerDown(Vector2 position);
  void OnPointerUp(Vector2 position);

  std::vector<PartController*> PartsInPlay() const;

  void Awake() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  struct Statics {
    Ref<PartManager> stored;
  };
  void ResetGame();
  void InstantiateParts();
  void OnPartsSelected(PartController& parts);
  void Win();
  void PlaySound(int clip);
  void CountDown();
  void DestroyChildren(SceneObject& parent);
  void SetAllPlaying(bool playing);
  PartUIManager* UI();
};

}  // namespace lotus

#pragma once
// The runner game: the road of wrapping segments that scrolls past the player's car, the obstacles and
// pickups generated on each segment that comes back at the top, the opponent cars, the clock that runs
// per frame from 60, the speed ramp, the swipe that changes lanes, and the hit and end sequences.
//
// Layout found under the scene object "Canvas" when the manager wakes: "PanelMain/PanelMainGame" (with a
// canvas group), "PanelMain/PanelCar/RoadLayer" (the segments), "PanelMain/PanelCar/CarLayer" (the
// opponents, named "car" + number) and "PanelMain/PanelCar/Player". Obstacles and pickups copied from
// template k are named "obstacle" + k; the number after the prefix is the pool key.
#include <map>
#include <vector>

#include "games/MiniGame.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace lotus {

class RectTransform;
class RunnerUIManager;

class RunnerManager : public Behaviour<RunnerManager>, public MiniGame {
 public:
  static constexpr float GAME_TIME = 60;
  static constexpr float HIT_PENALTY = 5;
  static constexpr float HIT_SECONDS = 1;
  // Segments that come back this close to the end stay empty.
  static constexpr float QUIET_SECONDS = 3;
  static constexpr float CAR_LEAVE_Y = -700;
  static constexpr float END_DRIVE_Y = 1200;
  static constexpr float TURN_ANGLE = 40;
  static constexpr float TURN_SECONDS = 0.4f;
  static constexpr int MIN_ROAD_SEGMENTS = 5;
  static constexpr const char* kStartLine = "StartLine";

  static RunnerManager* instance();

  std::vector<Ref<SceneObject>> listRoadTransform;
  std::vector<Ref<SceneObject>> listObstacleResources;
  std::map<int, std::vector<Ref<SceneObject>>> _dictObstaclePool;
  std::map<int, std::vector<Ref<SceneObject>>> _dictCarPool;
  Ref<SceneObject> _transformGame, _transformRoadLayer, _transformCarLayer, _transformMyCar, _transformCanvasMain;
  Ref<AudioSource> bgmPlayer;
  float _count = GAME_TIME;
  float _score = 0;
  bool _isGameStart = false;
  float _roadSpeed = 800;
  int _carLane = 1;
  std::vector<int> lastLane, lastlastLane;
  bool isHit = false;
  float _accelerateTime = 2;
  float _acceleratedTime = 0;
  float Speed = 0;
  Ref<RunnerUIManager> runnerUIManager;
  bool isTouch = false;
  Vector2 startPos;
  float minSwipeDistX = 10;
  bool enableTurn = true;

  int score() const override;
  bool IsGameStart() const { return _isGameStart; }
  void CountStart() override;
  void GameStart() override { _isGameStart = true; }
  void Pause() override { _isGameStart = false; }
  void Resume() override { _isGameStart = true; }
  void AddScore(float val) { _score += val; }
  void AddTime(float val) { _count += val; }
  void Hit();
  void GenerateObstacle(SceneObject& road, int numObs);
  void RecycleObstacle(SceneObject& t);
  void Swipe();
  void CarTurn(bool isLeft);

  // The width of the car layer's rect, w: lanes are w / 3 wide.
  float LayerWidth() const;
  // The obstacle lane (-1, 0, 1) of an anchored x in a segment.
  int LaneOf(float anchoredX) const;

  void Awake() override;
  void Update() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  struct Statics {
    Ref<RunnerManager> stored;
  };
  bool FindLayout();
  void CountClock(float dt);
  void MoveRoad(float f, float dt);
  void WrapSegments();
  void MoveCars(float f, float dt);
  std::vector<int> FreeLanes() const;
  int PlaceObstacle(SceneObject& road, int lane);
  RunnerUIManager* UI();
  Sequence EndGame();
  Sequence DisableTurn();
  Sequence HitTimer();

  Vector3 mCarHome;  // the player's car's local position in the middle lane
  Tween mTurn;
  // The finger whose beginning the swipe saw, and the frame it last looked; a touch that began while the
  // swipe was not read (countdown, pause, hit) never turns the car.
  int mSwipeFinger = -1;
  std::uint64_t mSwipeFrame = 0;
};

}  // namespace lotus

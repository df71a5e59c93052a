/*
 * Runs a lane runner: road segments slide down past a car that changes lanes while a clock counts
 * down. Awake finds the layout and stocks a few segments; Update does nothing until _isGameStart
 * is set, then takes the clock, the road, the swipe and the opponent cars in that order. One ramp
 * value, f, from 0 to 1, scales the scrolling for road and cars alike, and a hit sets it back to
 * 0. A segment that drops out at the bottom returns on top through GenerateObstacle, which pools
 * its old obstacles and picks new lanes from the lanes of the last two segments.
 */
#include "games/runner/RunnerManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/HostEvents.h"
#include "games/runner/RunnerObjectController.h"
#include "games/runner/RunnerOpponentController.h"
#include "games/runner/RunnerUIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "platform/device/TouchScreen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {

constexpr const char* kGamePanel = "PanelMain/PanelMainGame";
constexpr const char* kRoadLayer = "PanelMain/PanelCar/RoadLayer";
constexpr const char* kCarLayer = "PanelMain/PanelCar/CarLayer";
constexpr const char* kMyCar = "PanelMain/PanelCar/Player";

bool Has(const std::vector<int>& lanes, int lane) { return std::find(lanes.begin(), lanes.end(), lane) != lanes.end(); }

// The lane-history rules: no lane may close the last gap that the previous segments left open.
bool Forbidden(int lane, const std::vector<int>& L, const std::vector<int>& LL, const std::vector<int>& C) {
  // L holds the lanes of the previous segment, LL those of the one before it, and C those already
  // chosen for this one. With L = {0} and LL = {1}, lane -1 is refused because the three together
  // would close the road, while 0 and 1 stay allowed.
  switch (lane) {
    case -1:
      return (Has(L, 0) && Has(L, 1)) || (Has(L, 0) && Has(LL, 1)) || (Has(C, 0) && Has(L, 1)) || (Has(C, 1) && Has(L, 0));
    case 0:
      return (Has(L, -1) && Has(L, 1)) || (Has(L, -1) && Has(LL, 1)) || (Has(C, 1) && Has(L, -1)) ||
             (Has(C, -1) && Has(L, 1));
    case 1:
      return (Has(L, -1) && Has(L, 0)) || (Has(L, 0) && Has(LL, -1)) || (Has(C, -1) && Has(L, 0)) ||
             (Has(C, 0) && Has(L, -1));
    default:
      return true;
  }
}

RectTransform* RectOf(SceneObject* o) { return o != nullptr ? o->GetComponent<RectTransform>() : nullptr; }

void MoveBy(RectTransform& rect, float dy) {
  Vector2 p = rect.anchoredPosition();
  p.y += dy;
  rect.SetAnchoredPosition(p);
}

// The number after `prefix` in `name`, or nothing when the rest is not a whole number.
std::optional<int> KeyAfter(const std::string& name, const std::string& prefix) {
  // "obstacle3" gives 3 and "car12" gives 12. A name without the prefix is parsed whole, so a bare
  // "7" gives 7.
  std::string rest = name;
  if (const auto at = rest.find(prefix); at != std::string::npos) rest.erase(at, prefix.size());
  return ParseInt32(rest);
}

}  // namespace

RunnerManager* RunnerManager::instance() {
  Engine& e = Engine::Current();
  // The search of the scene covers calls made before Awake has stored the manager, or after the
  // stored one began to go away.
  if (RunnerManager* stored = e.Service<Statics>().stored.Get(); stored != nullptr && !stored->IsDestroying()) return stored;
  return e.FindObjectOfType<RunnerManager>();
}

int RunnerManager::score() const { return static_cast<int>(HostEvents::TruncatedScore(_score)); }

// ---------------------------------------------------------------- scene start

bool RunnerManager::FindLayout() {
  Engine& e = Engine::Current();
  SceneObject* canvas = e.FindObject("Canvas");
  _transformCanvasMain = Ref<SceneObject>(canvas);
  if (canvas == nullptr) {
    Log::Error(Cat(Engine::Describe(this), ": the scene has no \"Canvas\"; the road cannot run"));
    return false;
  }
  _transformGame = Ref<SceneObject>(canvas->FindChild(kGamePanel));
  _transformRoadLayer = Ref<SceneObject>(canvas->FindChild(kRoadLayer));
  _transformCarLayer = Ref<SceneObject>(canvas->FindChild(kCarLayer));
  _transformMyCar = Ref<SceneObject>(canvas->FindChild(kMyCar));
  const std::pair<const Ref<SceneObject>*, const char*> wanted[] = {
      {&_transformGame, kGamePanel}, {&_transformRoadLayer, kRoadLayer}, {&_transformCarLayer, kCarLayer}, {&_transformMyCar, kMyCar}};
  // Goes through all four paths before returning, so that one run logs everything the canvas
  // lacks.
  bool all = true;
  for (const auto& [ref, path] : wanted)
    if (!*ref) {
      Log::Error(Cat(Engine::Describe(this), ": the canvas has nothing at ", path));
      all = false;
    }
  // Taken before any turn, because CarTurn measures its lanes from this place; the car must
  // therefore stand in the middle lane in the scene, matching _carLane = 1.
  if (SceneObject* car = _transformMyCar.Get()) mCarHome = car->transform().localPosition();
  return all;
}

void RunnerManager::Awake() {
  Engine::Current().Service<Statics>().stored = Ref<RunnerManager>(this);
  // Has to come before the obstacles are generated: their x and the free lanes are both worked out
  // from the car layer found here.
  FindLayout();
  if (SceneObject* panel = _transformGame.Get())
    if (auto* group = panel->GetComponent<CanvasGroup>()) group->SetAlpha(0);
  if (listRoadTransform.size() < static_cast<std::size_t>(MIN_ROAD_SEGMENTS))
    Log::Error(Cat(Engine::Describe(this), ": the road has ", listRoadTransform.size(), " segments, fewer than ",
                   MIN_ROAD_SEGMENTS, "; gaps will show between them"));
  // The first two segments in the list get nothing, which leaves a clear stretch at the start. The
  // upper bound of RandomRange is exclusive for whole numbers, so the next three get 0 or 1
  // obstacle each.
  for (std::size_t i = 2; i <= 4 && i < listRoadTransform.size(); ++i)
    if (SceneObject* road = listRoadTransform[i].Get()) GenerateObstacle(*road, RandomRange(0, 2));
  runnerUIManager = Ref<RunnerUIManager>(Engine::Current().FindObjectOfType<RunnerUIManager>());
  bgmPlayer = Ref<AudioSource>(gameObject().GetComponent<AudioSource>());
  HostEvents::SendSceneLoaded();
}

RunnerUIManager* RunnerManager::UI() {
  if (!runnerUIManager) runnerUIManager = Ref<RunnerUIManager>(Engine::Current().FindObjectOfType<RunnerUIManager>());
  return runnerUIManager.Get();
}

// Shows the panel that Awake made transparent and starts the music. The clock and the road stay
// still until GameStart.
void RunnerManager::CountStart() {
  if (SceneObject* panel = _transformGame.Get())
    if (auto* group = panel->GetComponent<CanvasGroup>()) group->SetAlpha(1);
  if (AudioSource* music = bgmPlayer.Get()) music->Play();
}

// ---------------------------------------------------------------- every frame

void RunnerManager::Update() {
  if (!_isGameStart) return;
  const float dt = Time::deltaTime();
  CountClock(dt);
  // With _accelerateTime at 2, half a second of driving gives f = 0.25, so a road speed of 800
  // becomes 200. A ramp time of 0 or less means full speed at once.
  const float f = _accelerateTime > 0 ? std::clamp(_acceleratedTime / _accelerateTime, 0.0f, 1.0f) : 1.0f;
  // A hit stops the road and the swipe but not the cars: Hit has put the ramp at 0, so opponents
  // pull away at their own speed.
  if (!isHit) {
    MoveRoad(f, dt);
    Swipe();
  }
  MoveCars(f, dt);
  // Read by the player's car, which times its run animation by it.
  Speed = f;
}

void RunnerManager::CountClock(float dt) {
  // A hit may already have taken _count below 0; the next frame then ends the game here. Clearing
  // _isGameStart stops Update, so EndGame is not started again on the following frame.
  _count -= dt;
  RunnerUIManager* ui = UI();
  if (_count < 0) {
    _count = 0;
    if (ui != nullptr) ui->SetTime(0);
    _isGameStart = false;
    StartSequence(EndGame());
    return;
  }
  // The cast drops the fraction: 59.9 seconds left shows as 59.
  if (ui != nullptr) ui->SetTime(static_cast<int>(_count));
}

void RunnerManager::MoveRoad(float f, float dt) {
  // Ramp time grows only in frames that move the road, and stops growing once the ramp is full.
  if (_accelerateTime <= 0 || _acceleratedTime / _accelerateTime < 1) _acceleratedTime += dt;
  if (SceneObject* layer = _transformRoadLayer.Get()) {
    const float step = f * _roadSpeed * dt;
    for (SceneObject* child : std::vector<SceneObject*>(layer->children()))
      if (RectTransform* rect = RectOf(child)) MoveBy(*rect, -step);
    WrapSegments();
  }
  if (RunnerUIManager* ui = UI()) ui->SetScore(score());
}

// Segments are moved first and then put back on top lowest first, each above the highest one as it now
// stands, so that the road stays one unbroken strip however far a long frame moved it.
void RunnerManager::WrapSegments() {
  // The layer is used without a null test, so call this only after checking it, as MoveRoad does.
  SceneObject* layer = _transformRoadLayer.Get();
  // Bounds the loop when a long frame needs several rounds: five segments allow 24 moves.
  const std::size_t limit = 4 * layer->children().size() + 4;
  for (std::size_t round = 0; round < limit; ++round) {
    SceneObject* lowest = nullptr;
    RectTransform* top = nullptr;
    float lowestY = 0;
    for (SceneObject* child : layer->children()) {
      RectTransform* rect = RectOf(child);
      if (rect == nullptr) continue;
      const float y = rect->anchoredPosition().y;
      // The start line counts when looking for the highest piece, though the test below never
      // sends it back up.
      if (top == nullptr || y > top->anchoredPosition().y) top = rect;
      if (child->name() != kStartLine && y < -rect->rect().height && (lowest == nullptr || y < lowestY)) {
        lowest = child;
        lowestY = y;
      }
    }
    if (lowest == nullptr) return;
    // With segments 1000 high at -1010, -10, 990, 1990 and 2990, the first is below -1000 and goes
    // to 2990 + 1000 = 3990.
    RectOf(lowest)->SetAnchoredPosition({0, top->anchoredPosition().y + top->rect().height});
    // Six of the ten values, 4 to 9, give an obstacle; the other four leave the segment empty.
    GenerateObstacle(*lowest, RandomRange(0, 10) > 3 ? 1 : 0);
  }
  Log::Warning(Cat(Engine::Describe(this), ": the road moved too far in one frame to be put back together"));
}

void RunnerManager::MoveCars(float f, float dt) {
  SceneObject* layer = _transformCarLayer.Get();
  if (layer == nullptr) return;
  // Loops over a copy, since SetParent below takes cars out of the layer's own list.
  for (SceneObject* child : std::vector<SceneObject*>(layer->children())) {
    RectTransform* rect = RectOf(child);
    if (rect == nullptr || child->name().find("car") == std::string::npos) continue;
    if (rect->anchoredPosition().y < CAR_LEAVE_Y) {
      RecycleObstacle(*child);
      // RecycleObstacle destroys a car whose name has no pool number; such a car must not be moved
      // or hidden afterwards.
      if (child->IsDestroying()) continue;
      child->SetParent(_transformCanvasMain.Get(), true);
      child->SetActive(false);  // out of play for good: it neither draws nor touches
      continue;
    }
    const auto* opponent = child->GetComponent<RunnerOpponentController>();
    const float speed = opponent != nullptr ? opponent->speed : 0.0f;
    // The car's own speed less the scrolling: a car at 200 on a road at 800 comes down at 600, and
    // at f = 0.25 it holds its place on screen.
    MoveBy(*rect, speed * dt - f * _roadSpeed * dt);
  }
}

// ---------------------------------------------------------------- obstacles

float RunnerManager::LayerWidth() const {
  const RectTransform* rect = RectOf(_transformCarLayer.Get());
  return rect != nullptr ? rect->rect().width : 0.0f;
}

int RunnerManager::LaneOf(float anchoredX) const {
  const float lane = LayerWidth() / 3;
  // For a layer 900 wide a lane is 300, so x = -290 rounds to lane -1. The result is not clamped,
  // and a layer without width gives 0.
  return lane > 0 ? static_cast<int>(std::lround(anchoredX / lane)) : 0;
}

std::vector<int> RunnerManager::FreeLanes() const {
  std::vector<int> lanes = {-1, 0, 1};
  const SceneObject* layer = _transformCarLayer.Get();
  if (layer == nullptr) return lanes;
  // Both W and x are cut to whole numbers so that they can be compared exactly: for a width of
  // 1000, x = -333.3 becomes -333 and matches -W.
  const int W = static_cast<int>(LayerWidth() / 3);
  for (SceneObject* child : layer->children()) {
    const RectTransform* rect = RectOf(child);
    if (rect == nullptr) continue;
    const int x = static_cast<int>(rect->anchoredPosition().x);
    // The 2 stands for a car between lanes and removes nothing from the list. A car's height does
    // not matter: it blocks its lane wherever it is in the layer.
    const int taken = x + W == 0 ? -1 : x == 0 ? 0 : x == W ? 1 : 2;
    std::erase(lanes, taken);
  }
  return lanes;
}

// Pools and detaches everything on the segment, then tries to place numObs new things in distinct
// lanes. It places fewer when no lane passes the rules.
void RunnerManager::GenerateObstacle(SceneObject& road, int numObs) {
  // A copy of the list, because detaching the children changes the segment's own one.
  const std::vector<SceneObject*> children = road.children();
  for (SceneObject* child : children) RecycleObstacle(*child);
  for (SceneObject* child : children) {
    if (child->IsDestroying()) continue;
    child->SetParent(nullptr, true);
    child->SetActive(false);  // pooled: neither drawn nor touched
  }
  // Leaves the segment empty and the lane history as it was. The clock starts at 60, so the calls
  // from Awake get past this.
  if (_count < QUIET_SECONDS) return;
  std::vector<int> C;
  for (int n = 0; n < numObs; ++n) {
    std::vector<int> candidates = FreeLanes();
    // Draws lanes at random and strikes out each refused one, so the loop ends after three draws
    // at most.
    while (!candidates.empty()) {
      const std::size_t i = static_cast<std::size_t>(RandomRange(0, static_cast<int>(candidates.size())));
      const int lane = candidates[i];
      if (Has(C, lane) || Forbidden(lane, lastLane, lastlastLane, C)) {
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      C.push_back(lane);
      PlaceObstacle(road, lane);
      break;
    }
  }
  // The older record must be filled before lastLane is replaced. An empty segment is recorded too,
  // as an empty list, which relaxes the rules for the next ones.
  lastlastLane = std::move(lastLane);
  lastLane = std::move(C);
}

// Puts a copy of a random template in the lane and returns the template's number, or -1 when there
// is no template to copy.
int RunnerManager::PlaceObstacle(SceneObject& road, int lane) {
  if (listObstacleResources.empty()) return -1;
  const int k = RandomRange(0, static_cast<int>(listObstacleResources.size()));
  std::vector<Ref<SceneObject>>& pool = _dictObstaclePool[k];
  // Pooled objects may have been destroyed since; their empty references go first, so that front()
  // below yields a live object.
  std::erase_if(pool, [](const Ref<SceneObject>& o) { return !o; });
  if (pool.empty()) {
    const SceneObject* original = listObstacleResources[static_cast<std::size_t>(k)].Get();
    if (original == nullptr) {
      Log::Warning(Cat(Engine::Describe(this), ": obstacle template ", k, " is missing; the lane stays empty"));
      return -1;
    }
    SceneObject* copy = Engine::Current().Instantiate(*original);
    // RecycleObstacle reads the pool number back from this name, so it must keep the form
    // "obstacle" + k.
    copy->SetName("obstacle" + std::to_string(k));
    pool.emplace_back(copy);
  }
  SceneObject* obstacle = pool.front().Get();
  // Taken out of the pool while in use, or the same object could be placed on two segments.
  pool.erase(pool.begin());
  obstacle->SetParent(&road, true);
  obstacle->SetActive(true);
  // Set after the new parent is given, so nothing carries over from the object's last place or
  // from a pickup's shrinking.
  Transform& t = obstacle->transform();
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalRotation(Quaternion::Identity());
  if (RectTransform* rect = RectOf(obstacle)) rect->SetAnchoredPosition({static_cast<float>(lane) * LayerWidth() / 3, 0});
  if (auto* thing = obstacle->GetComponent<RunnerObjectController>()) thing->SetUp();
  return k;
}

// Only files the object under its number; the caller must detach and hide it. Left on its parent,
// it would be filed a second time on the next pass.
void RunnerManager::RecycleObstacle(SceneObject& t) {
  const std::string& name = t.name();
  const bool isCar = name.find("car") != std::string::npos;
  const std::optional<int> key = KeyAfter(name, isCar ? "car" : "obstacle");
  if (!key) {
    Log::Warning(Cat(Engine::Describe(this), ": \"", name, "\" has no pool number after \"", isCar ? "car" : "obstacle",
                     "\"; it is removed instead of pooled"));
    Engine::Current().Destroy(&t);
    return;
  }
  (isCar ? _dictCarPool : _dictObstaclePool)[*key].emplace_back(&t);
}

// ---------------------------------------------------------------- the player's car

void RunnerManager::Swipe() {
  const std::uint64_t frame = Time::frameCount();
  // A skipped frame means the swipe was not being read, so the finger is forgotten and must touch
  // down anew before it can turn the car.
  if (frame != mSwipeFrame + 1) {
    mSwipeFinger = -1;
    isTouch = false;
  }
  // Stored before the return for no touches; otherwise idle frames would count as a gap.
  mSwipeFrame = frame;
  const TouchScreen& screen = TouchScreen::Current();
  if (screen.touchCount() == 0) return;
  const Touch touch = screen.GetTouch(0);
  switch (touch.phase) {
    case TouchPhase::Began:
      startPos = touch.position;
      mSwipeFinger = touch.fingerId;
      break;
    case TouchPhase::Moved:
      // isTouch stays set until the finger lifts, so one touch turns the car once, however far it
      // drags. Exactly minSwipeDistX is not yet enough.
      if (touch.fingerId == mSwipeFinger && !isTouch && std::abs(touch.position.x - startPos.x) > minSwipeDistX) {
        isTouch = true;
        CarTurn(touch.position.x < startPos.x);
      }
      break;
    case TouchPhase::Ended:
      isTouch = false;
      mSwipeFinger = -1;
      break;
    default:
      break;
  }
}

void RunnerManager::CarTurn(bool isLeft) {
  if (!enableTurn) return;
  // Comes before the edge test, so a swipe towards the road's edge also blocks turning for
  // TURN_SECONDS.
  StartSequence(DisableTurn());
  if (isLeft ? _carLane <= 0 : _carLane >= 2) return;
  _carLane += isLeft ? -1 : 1;
  SceneObject* car = _transformMyCar.Get();
  if (car == nullptr) return;
  Vector3 target = car->transform().localPosition();
  // Lanes run 0, 1, 2 with 1 in the middle: in a layer 900 wide, lane 2 lies 300 to the right of
  // mCarHome.
  target.x = mCarHome.x + static_cast<float>(_carLane - 1) * LayerWidth() / 3;
  const float angle = isLeft ? TURN_ANGLE : -TURN_ANGLE;
  // Towards the lane's own place and back to upright, rather than by steps, so that a turn that
  // starts while the last one is settling still ends on the lane.
  mTurn.Kill();
  // The car tilts for the first 0.2 s and straightens over the second, while the sideways move
  // takes the full 0.4 s.
  mTurn = Tweens::Sequence(*car)
              .Insert(0, Tweens::LocalRotate(*car, {0, 0, angle}, TURN_SECONDS / 2))
              .Insert(0, Tweens::LocalMove(*car, target, TURN_SECONDS))
              .Insert(TURN_SECONDS / 2, Tweens::LocalRotate(*car, {0, 0, 0}, TURN_SECONDS / 2));
}

Sequence RunnerManager::DisableTurn() {
  enableTurn = false;
  co_await seconds(TURN_SECONDS);
  enableTurn = true;
}

void RunnerManager::Hit() {
  // Further touches during the same hit cost nothing, so the penalty falls once per HIT_SECONDS.
  if (isHit) return;
  _acceleratedTime = 0;
  isHit = true;
  _count -= HIT_PENALTY;
  StartSequence(HitTimer());
}

Sequence RunnerManager::HitTimer() {
  co_await seconds(HIT_SECONDS);
  // The road moves again from the next Update, and its ramp climbs from 0.
  isHit = false;
}

Sequence RunnerManager::EndGame() {
  co_await seconds(1);
  if (SceneObject* car = _transformMyCar.Get()) {
    Vector3 off = car->transform().localPosition();
    off.y = END_DRIVE_Y;
    // Not waited for: the drive takes 1.5 s but TimeUp comes 1 s after it begins, while the car is
    // still on its way.
    Tweens::LocalMove(*car, off, 1.5f);
  }
  co_await seconds(1);
  if (RunnerUIManager* ui = UI()) ui->TimeUp();
}

void RunnerManager::DeclareOperations(OperationTable& ops) {
  ops.Add("CountStart", &RunnerManager::CountStart);
  ops.Add("GameStart", &RunnerManager::GameStart);
  ops.Add("Pause", &RunnerManager::Pause);
  ops.Add("Resume", &RunnerManager::Resume);
  ops.Add("Hit", &RunnerManager::Hit);
  ops.Add("CarTurn", &RunnerManager::CarTurn);
  ops.Add("AddScore", &RunnerManager::AddScore);
  ops.Add("AddTime", &RunnerManager::AddTime);
}

}  // namespace lotus

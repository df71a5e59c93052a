/*
 * Runs a round of the balloon game: CountStart creates the balloons held still, GameStart frees
 * them and starts a one-second clock, and taps change the score or the clock until CountDown ends
 * the round. XPos holds the free angles and _listBalloonPool the balloons out of play;
 * GenerateBalloon draws on both and RecycleBalloon gives back to both, so the two have to change
 * together. _isGameStart gates taps and clock ticks alike, which is why Pause and Resume flip it
 * along with the balloons' own state.
 */
#include "games/balloon/BalloonManager.h"

#include <algorithm>
#include <cmath>

#include "bridge/AudioManager.h"
#include "bridge/HostEvents.h"
#include "games/TouchPick.h"
#include "games/balloon/BalloonUIManager.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parse.h"
#include "platform/tween/Tweens.h"

namespace lotus {

BalloonManager* BalloonManager::instance() {
  Engine& e = Engine::Current();
  if (BalloonManager* stored = e.Service<Statics>().stored.Get(); stored != nullptr && !stored->IsDestroying())
    return stored;
  // A manager found by this search is not stored; only Awake stores one.
  return e.FindObjectOfType<BalloonManager>();
}

void BalloonManager::Awake() {
  Ref<BalloonManager>& stored = Engine::Current().Service<Statics>().stored;
  if (BalloonManager* other = stored.Get(); other != nullptr && other != this && !other->IsDestroying()) {
    Log::Warning(Cat(Engine::Describe(this), ": a second balloon manager in the scene; its object is destroyed"));
    // The first manager to wake keeps its place. A later one returns here, before it can replace
    // the stored reference or make slots.
    Engine::Current().Destroy(&gameObject());
    return;
  }
  stored = Ref<BalloonManager>(this);
  MakeSlots();
}

void BalloonManager::Start() {
  balloonUIManager = Ref<BalloonUIManager>(Engine::Current().FindObjectOfType<BalloonUIManager>());
  HostEvents::SendSceneLoaded();
}

void BalloonManager::MakeSlots() {
  if (_balloonCount < 0 || _balloonCount > MAX_BALLOON_COUNT) {
    const int bounded = std::clamp(_balloonCount, 0, MAX_BALLOON_COUNT);
    Log::Warning(Cat(Engine::Describe(this), ": _balloonCount ", _balloonCount, " is out of range; ", bounded, " balloons"));
    _balloonCount = bounded;
  }
  XPos.clear();
  // Twice as many angles as balloons leaves a choice whenever one comes back: 6 balloons give 12
  // slots 30 degrees apart, from 0 to 330. With a count of 0 the loop does not run, so nothing is
  // divided by zero.
  const int slots = 2 * _balloonCount;
  for (int i = 0; i < slots; ++i) XPos.push_back(360.0f / static_cast<float>(slots) * static_cast<float>(i));
}

BalloonUIManager* BalloonManager::UI() {
  if (!balloonUIManager) balloonUIManager = Ref<BalloonUIManager>(Engine::Current().FindObjectOfType<BalloonUIManager>());
  return balloonUIManager.Get();
}

// ---------------------------------------------------------------- creating balloons

void BalloonManager::CountStart() {
  if (!Balloons().empty()) {
    Log::Warning(Cat(Engine::Describe(this), ": the balloons exist already; CountStart ignored"));
    return;
  }
  float ratio = bombRatio;
  // The negated range test also catches NaN, which fails both comparisons; clamp would not turn
  // NaN into a usable ratio, hence its own case.
  if (!(ratio >= 0.0f && ratio <= 1.0f)) {
    ratio = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
    Log::Warning(Cat(Engine::Describe(this), ": bombRatio ", FormatFloat(bombRatio), " is outside 0..1; taken as ",
                     FormatFloat(ratio)));
  }
  // The bound keeps its fraction, so the number of bombs rounds up: 0.3 of 6 is 1.8, and indices 0
  // and 1 lie below it.
  const float bombBound = ratio * static_cast<float>(_balloonCount);
  for (int i = 0; i < _balloonCount; ++i) GenerateBalloon(static_cast<float>(i) < bombBound, i);
  for (BalloonController* balloon : Balloons()) balloon->SetState(false);
}

SceneObject* BalloonManager::NewBalloon(bool isBomb, int index) {
  const Ref<SceneObject>* source = nullptr;
  // Without a bomb template a bomb request falls back to the ordinary templates. Those are used in
  // turn: with 3 of them, index 4 takes element 1.
  if (isBomb && !BalloonResourcesBomb.empty()) source = &BalloonResourcesBomb.front();
  else if (!BalloonResources.empty()) source = &BalloonResources[static_cast<std::size_t>(index) % BalloonResources.size()];
  if (source == nullptr || !*source) {
    Log::Warning(Cat(Engine::Describe(this), ": no ", isBomb ? "bomb" : "balloon", " template for balloon ", index,
                     "; none created"));
    return nullptr;
  }
  SceneObject* copy = Engine::Current().Instantiate(*source->Get());
  copy->SetParent(&gameObject(), true);
  if (copy->GetComponent<BalloonController>() == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": the template \"", source->Get()->name(), "\" has no BalloonController"));
    Engine::Current().Destroy(copy);
    return nullptr;
  }
  return copy;
}

float BalloonManager::TakeSlot() {
  // Cannot be empty while the pool and the slots agree; a balloon at 0 degrees is better than none.
  if (XPos.empty()) {
    Log::Warning(Cat(Engine::Describe(this), ": no free slot left; a balloon is placed at 0 degrees"));
    return 0.0f;
  }
  // The result is used directly as an index, so it has to stay below size().
  const int k = RandomRange(0, static_cast<int>(XPos.size()));
  const float angle = XPos[static_cast<std::size_t>(k)];
  XPos.erase(XPos.begin() + k);
  return angle;
}

// A pooled balloon is preferred and keeps the kind it was created with; isBomb and index count
// only when the pool is empty and a copy must be made.
void BalloonManager::GenerateBalloon(bool isBomb, int index) {
  SceneObject* object = nullptr;
  if (_listBalloonPool.empty()) {
    object = NewBalloon(isBomb, index);
  } else {
    object = _listBalloonPool.front().Get();
    _listBalloonPool.erase(_listBalloonPool.begin());
    // A tween still running on the object could overwrite the scale and position set below.
    if (object != nullptr) Tweens::KillAll(*object);
  }
  if (object == nullptr) return;
  BalloonController* balloon = object->GetComponent<BalloonController>();
  // The slot is drawn only once there is a balloon to put in it, so a failed creation uses none
  // up.
  const float angle = TakeSlot();
  const float r = RandomRange(1.0f, 3.0f);
  const float h = RandomRange(-2.0f, -1.5f);
  const float theta = angle * kDeg2Rad;
  object->transform().SetLocalScale({1, 1, 1});
  // The slot is an angle on the horizontal plane: 90 degrees with r = 2 gives about (0, h, 2). The
  // position must be set before SetUp, which turns the balloon away from the centre.
  object->transform().SetPosition({r * std::cos(theta), h, r * std::sin(theta)});
  balloon->slotAngle = angle;
  balloon->SetUp();
  object->SetName("balloon" + FormatFloat(angle));
}

std::vector<BalloonController*> BalloonManager::Balloons() const {
  std::vector<BalloonController*> out;
  for (SceneObject* child : gameObject().children())
    if (!child->IsDestroying())
      if (BalloonController* b = child->GetComponent<BalloonController>()) out.push_back(b);
  return out;
}

// ---------------------------------------------------------------- leaving play

float BalloonManager::SlotOf(const BalloonController& balloon) const {
  const std::string& name = balloon.name();
  constexpr std::string_view kPrefix = "balloon";
  std::optional<float> parsed;
  // compare stops at the end of a short name, and substr is reached only after the whole prefix
  // matched, so neither can run past the text.
  if (name.compare(0, kPrefix.size(), kPrefix) == 0) parsed = ParseFloat(std::string_view(name).substr(kPrefix.size()));
  // The comparison is exact: the name counts only if its text reads back to the very float it was
  // made from.
  if (!parsed || *parsed != balloon.slotAngle) {
    Log::Warning(Cat(Engine::Describe(this), ": the balloon named \"", name, "\" does not read back as its slot ",
                     FormatFloat(balloon.slotAngle), "; the slot is taken from its record"));
    return balloon.slotAngle;
  }
  return *parsed;
}

void BalloonManager::RecycleBalloon(BalloonController& balloon) {
  if (!balloon.isfloating) {
    Log::Warning(Cat(Engine::Describe(this), ": ", balloon.name(), " is not in play; not recycled again"));
    return;
  }
  // Cleared before anything else, so that a call made again during the steps below stops at the
  // check above.
  balloon.isfloating = false;
  balloon.CancelPop();
  // Balloon and slot both go back before the draw. GenerateBalloon therefore finds a pool that is
  // not empty, and the slot just freed may be drawn again.
  _listBalloonPool.emplace_back(&balloon.gameObject());
  XPos.push_back(SlotOf(balloon));
  GenerateBalloon(balloon.isBomb, 0);
}

// ---------------------------------------------------------------- play

void BalloonManager::GameStart() {
  _isGameStart = true;
  SetAllPlaying(true);
  // The first tick comes at once: a fresh count of 30 shows as 29 when play starts and, without
  // bombs or pauses, reaches 0 after 29 more ticks.
  CountDown();
  InvokeRepeating([this] { CountDown(); }, 1.0f, 1.0f);
}

void BalloonManager::CountDown() {
  // The repeating call keeps firing during a pause; this check keeps it from using up time.
  if (!_isGameStart) return;
  _count -= 1;
  BalloonUIManager* ui = UI();
  if (_count > 0) {
    if (ui != nullptr) ui->SetTime(_count);
    return;
  }
  // Bombs can push the count below zero between ticks: a hit at 3 leaves -2 and the next tick -3,
  // so the display is given a plain 0.
  if (ui != nullptr) ui->SetTime(0);
  SetAllPlaying(false);
  _isGameStart = false;
  if (ui != nullptr) ui->TimeUp();
  CancelInvoke();
}

void BalloonManager::SetAllPlaying(bool playing) {
  for (BalloonController* balloon : Balloons()) balloon->SetState(playing);
}

void BalloonManager::Pause() {
  _isGameStart = false;
  SetAllPlaying(false);
}

void BalloonManager::Resume() {
  _isGameStart = true;
  SetAllPlaying(true);
}

void BalloonManager::OnPointerDown(Vector2 position) {
  if (!_isGameStart) return;
  _selectedBalloon = Ref<BalloonController>(PickFirst<BalloonController>(TouchHits(position)));
}

void BalloonManager::OnPointerUp(Vector2 position) {
  BalloonController* selected = _selectedBalloon.Get();
  // Cleared whatever follows, so one press serves one release. The pop then needs that release to
  // hit the same balloon, and the balloon not to be popping already.
  _selectedBalloon = nullptr;
  if (!_isGameStart || selected == nullptr || selected->isSelected) return;
  if (AnyHitBelongsTo(TouchHits(position), selected)) Pop(*selected);
}

void BalloonManager::Pop(BalloonController& balloon) {
  balloon.Selected();
  if (AudioManager* sound = AudioManager::instance()) sound->PlayAudio(balloon.isBomb ? kBombSound : kPopSound, 1);
  if (balloon.isBomb) {
    // Only the count changes here; the display and a possible end of the round wait for the next
    // CountDown.
    _count -= BOMB_PENALTY;
    return;
  }
  _score += balloon.score;
  if (BalloonUIManager* ui = UI()) ui->SetScore(_score);
}

void BalloonManager::DeclareOperations(OperationTable& ops) {
  ops.Add("CountStart", &BalloonManager::CountStart);
  ops.Add("GameStart", &BalloonManager::GameStart);
  ops.Add("Pause", &BalloonManager::Pause);
  ops.Add("Resume", &BalloonManager::Resume);
}

}  // namespace lotus

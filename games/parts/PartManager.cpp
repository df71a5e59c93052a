/*
 * Runs the parts game from filling the layer to a win or the end of the time. CountStart builds
 * the parts standing still, and GameStart sets them turning and starts the clock. A press
 * remembers a part and the release collects it, which feeds the score, the icons and the check for
 * a win. _isGameStart gates both the clock and the touches, so every change of phase goes through
 * it.
 */
#include "games/parts/PartManager.h"

#include <algorithm>

#include "bridge/AudioManager.h"
#include "bridge/HostEvents.h"
#include "games/TouchPick.h"
#include "games/parts/PartUIManager.h"
#include "platform/core/Log.h"

namespace lotus {

PartManager* PartManager::instance() {
  Engine& e = Engine::Current();
  // A stored manager that is being destroyed is passed over in favour of a search, so callers
  // don't get one on its way out.
  if (PartManager* stored = e.Service<Statics>().stored.Get(); stored != nullptr && !stored->IsDestroying()) return stored;
  return e.FindObjectOfType<PartManager>();
}

void PartManager::Awake() {
  Engine::Current().Service<Statics>().stored = Ref<PartManager>(this);
  _transformPartLayer = Ref<SceneObject>(&gameObject());
  ResetGame();
  partUIManager = Ref<PartUIManager>(Engine::Current().FindObjectOfType<PartUIManager>());
  HostEvents::SendSceneLoaded();
}

void PartManager::ResetGame() {
  _count = GAME_TIME;
  _score = 0;
}

PartUIManager* PartManager::UI() {
  if (!partUIManager) partUIManager = Ref<PartUIManager>(Engine::Current().FindObjectOfType<PartUIManager>());
  return partUIManager.Get();
}

// ---------------------------------------------------------------- the parts

void PartManager::DestroyChildren(SceneObject& parent) {
  // The loops need their own copy, since SetParent(nullptr) takes children out of the parent's
  // list. Detaching also empties the layer before new parts are added to it.
  const std::vector<SceneObject*> children = parent.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) Engine::Current().Destroy(*it);
  for (SceneObject* child : children) child->SetParent(nullptr);
}

void PartManager::CountStart() {
  SceneObject* layer = _transformPartLayer.Get();
  if (layer == nullptr) return;
  DestroyChildren(*layer);
  collectedParts.clear();
  InstantiateParts();
  SetAllPlaying(false);
}

void PartManager::InstantiateParts() {
  // Relies on CountStart having checked the layer, as there is no null check here.
  SceneObject& layer = *_transformPartLayer.Get();
  std::vector<PartController::Parts> kinds;
  for (std::size_t k = 0; k < listPartsResources.size(); ++k) {
    const SceneObject* original = listPartsResources[k].Get();
    const PartController* kind = original != nullptr ? original->GetComponent<PartController>() : nullptr;
    if (kind == nullptr) {
      Log::Warning(Cat(Engine::Describe(this), ": part template ", k, " is missing or has no PartController; skipped"));
      continue;
    }
    // Win needs as many different kinds as there are templates. Six templates with one repeat
    // offer only five kinds, so the count of six is never reached.
    if (std::find(kinds.begin(), kinds.end(), kind->parts) != kinds.end())
      Log::Warning(Cat(Engine::Describe(this), ": part template ", k, " repeats the kind ",
                       PartController::PartsName(static_cast<int>(kind->parts)), "; the game cannot be won"));
    kinds.push_back(kind->parts);
    for (int copy = 0; copy < NUM_SAME_PART_TYPE; ++copy) {
      SceneObject* part = Engine::Current().Instantiate(*original);
      part->SetParent(&layer, true);
      part->GetComponent<PartController>()->SetUp();
      part->SetName(PartController::PartsName(static_cast<int>(k)));
    }
  }
}

// Collected parts are still listed, because Selected shrinks them without destroying them.
std::vector<PartController*> PartManager::PartsInPlay() const {
  std::vector<PartController*> out;
  const SceneObject* layer = _transformPartLayer.Get();
  if (layer == nullptr) return out;
  for (SceneObject* child : layer->children())
    if (!child->IsDestroying())
      if (PartController* p = child->GetComponent<PartController>()) out.push_back(p);
  return out;
}

void PartManager::SetAllPlaying(bool playing) {
  for (PartController* part : PartsInPlay()) part->SetState(playing);
}

// ---------------------------------------------------------------- play

void PartManager::GameStart() {
  // The flag must be set before CountDown, which returns at once without it. The direct call shows
  // 29 immediately; the repeats bring 0 after 29 seconds and end the game after 30.
  _isGameStart = true;
  SetAllPlaying(true);
  CountDown();
  InvokeRepeating([this] { CountDown(); }, 1.0f, 1.0f);
}

void PartManager::CountDown() {
  // The repeating call keeps firing during a pause, but such ticks take nothing off the count.
  // That is why Resume needs no new timer.
  if (!_isGameStart) return;
  _count -= 1;
  PartUIManager* ui = UI();
  if (_count >= 0) {
    if (ui != nullptr) ui->SetTime(_count);
    return;
  }
  // The last tick brings the count to -1, so it is put back to 0 before being shown.
  _count = 0;
  if (ui != nullptr) ui->SetTime(0);
  _isGameStart = false;
  CancelInvoke();
  if (ui != nullptr) ui->TimeUp();
  SetAllPlaying(false);
}

void PartManager::Pause() {
  _isGameStart = false;
  SetAllPlaying(false);
}

void PartManager::Resume() {
  _isGameStart = true;
  SetAllPlaying(true);
}

void PartManager::OnPointerDown(Vector2 position) {
  if (!_isGameStart) return;
  _selectedParts = Ref<PartController>(PickFirst<PartController>(TouchHits(position)));
}

void PartManager::OnPointerUp(Vector2 position) {
  PartController* selected = _selectedParts.Get();
  // Forgotten before any check, so one press collects at most one part and a release that fails
  // leaves nothing behind for the next one.
  _selectedParts = nullptr;
  if (!_isGameStart || selected == nullptr || selected->isSelected) return;
  if (AnyHitBelongsTo(TouchHits(position), selected)) OnPartsSelected(*selected);
}

void PartManager::OnPartsSelected(PartController& part) {
  part.Selected();
  PlaySound(kCollectSound);
  // Another copy of a kind already collected still bursts and sounds, but gives no points and
  // doesn't touch the icons.
  if (std::find(collectedParts.begin(), collectedParts.end(), part.parts) != collectedParts.end()) return;
  collectedParts.push_back(part.parts);
  _score += PART_SCORE;
  PartUIManager* ui = UI();
  if (ui != nullptr) {
    ui->SetScore(_score);
    ui->OnSelectItem(static_cast<int>(part.parts));
  }
  // Checked after OnSelectItem, so the last icon has its trigger before Win starts the countdown
  // to freezing the icons.
  if (collectedParts.size() == listPartsResources.size()) Win();
}

void PartManager::PlaySound(int clip) {
  if (AudioManager* sound = AudioManager::instance()) sound->PlayAudio(clip, 1);
}

void PartManager::Win() {
  _isGameStart = false;
  PlaySound(kWinSound);
  CancelInvoke();
  if (PartUIManager* ui = UI()) ui->Win();
  SetAllPlaying(false);
}

void PartManager::DeclareOperations(OperationTable& ops) {
  ops.Add("CountStart", &PartManager::CountStart);
  ops.Add("GameStart", &PartManager::GameStart);
  ops.Add("Pause", &PartManager::Pause);
  ops.Add("Resume", &PartManager::Resume);
}

}  // namespace lotus

/*
 * Builds one coloured template per flower kind, then keeps lotuses and rings moving between play
 * and their pools. SetUp must have stored the data before StartGame can float any lotus; StartGame
 * also readies the first ring. ThrowTorus launches the ready ring and readies the next, while
 * StartCatching takes a separate ring for a lotus that is being caught. DoneCatching counts the
 * catch, pools both objects and floats a replacement. A lotus carries its flower id as its object
 * name, which is how the counter and the pool are found again.
 */
#include "games/catch/CatchSceneManager.h"

#include <cmath>

#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "games/catch/CatchUIManager.h"
#include "games/catch/LotusController.h"
#include "games/catch/Torus.h"
#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace lotus {

void CatchSceneManager::Awake() {
  mCatchUIManager = Ref<CatchUIManager>(engine().FindObjectOfType<CatchUIManager>());
  _T3DLayer = Ref<SceneObject>(engine().FindObject("3DLayer"));
  _dictLotusPool.clear();
  _ListTorusPool.clear();
}

void CatchSceneManager::Start() {
  APIBridge* bridge = APIBridge::GetSingleton();
  // The data already waiting on the bridge is set up before the host hears that the scene is
  // loaded.
  if (bridge != nullptr && bridge->CatchJsonStr) SetUp(*bridge->CatchJsonStr);
  HostEvents::SendSceneLoaded();
}

std::vector<CatchUIManager*> CatchSceneManager::CatchUIs() const {
  std::vector<CatchUIManager*> uis;
  // The manager's own UI comes first and is skipped in the search below, so no UI is set up or
  // counted twice.
  if (CatchUIManager* own = mCatchUIManager.Get()) uis.push_back(own);
  for (CatchUIManager* ui : engine().FindObjectsOfType<CatchUIManager>())
    if (ui != mCatchUIManager.Get()) uis.push_back(ui);
  return uis;
}

void CatchSceneManager::SetUp(const std::string& jsonString) {
  std::optional<CatchSceneData> data = ParseCatchSceneData(jsonString);
  if (!data) return;
  if (!LotusPrefabs) {
    Log::Warning("catch game: the scene has no lotus model; no game is set up");
    return;
  }
  // The kinds' copies wait asleep under one inactive holder, so none of them wakes up as a lotus.
  SceneObject* holder = engine().CreateObject("LotusKinds", &gameObject());
  holder->SetActive(false);
  for (const FlowerData& kind : data->listFlower) BuildKind(kind, *holder);
  // The data is moved only after the kinds are built from it; the UIs then read the stored copy.
  _catchSceneData = std::move(data);
  for (CatchUIManager* ui : CatchUIs()) ui->SetUp(*_catchSceneData);
}

void CatchSceneManager::BuildKind(const FlowerData& kind, SceneObject& holder) {
  SceneObject* copy = engine().Instantiate(*LotusPrefabs, &holder);
  std::shared_ptr<Material> shared;
  for (SceneObject* child : copy->children()) {
    if (child->name().find("Loft") == std::string::npos) continue;
    auto* renderer = child->GetComponent<MeshRenderer>();
    if (renderer == nullptr) continue;
    // The first coloured part's material is copied once and shared by the kind's other parts.
    // Colouring that copy leaves the original model and the other kinds unchanged.
    if (!shared) {
      shared = std::make_shared<Material>(renderer->material ? *renderer->material : Material{});
      shared->color = kind.flowerColor;
    }
    renderer->material = shared;
  }
  // DoneCatching reads this number back from the name, so the text has to stay a plain integer.
  copy->SetName(std::to_string(kind.flowerId));
  copy->SetActive(false);
  _dictLotusPrefabs[kind.flowerId] = Ref<SceneObject>(copy);
}

Torus* CatchSceneManager::currentTorus() const { return _currentTorus.Get(); }

SceneObject* CatchSceneManager::lotusTemplate(std::int32_t flowerId) const {
  auto it = _dictLotusPrefabs.find(flowerId);
  return it == _dictLotusPrefabs.end() ? nullptr : it->second.Get();
}

void CatchSceneManager::StartGame() {
  if (!_catchSceneData || _catchSceneData->listFlower.empty()) {
    Log::Warning("catch game: there are no flower kinds; no lotus floats");
  } else {
    for (std::int32_t i = 0; i < _catchSceneData->maxFlowerCount; ++i) NewLotus();
  }
  // A ring is readied even when there are no flower kinds, so throwing still works.
  NextTorus();
}

void CatchSceneManager::NewLotus() {
  if (!_catchSceneData || _catchSceneData->listFlower.empty() || !_T3DLayer) return;
  const auto& kinds = _catchSceneData->listFlower;
  const std::int32_t id = kinds[static_cast<std::size_t>(RandomRange(0, static_cast<int>(kinds.size())))].flowerId;
  SceneObject* lotus = nullptr;
  std::deque<Ref<SceneObject>>& pool = _dictLotusPool[id];
  // Pooled references can read null; those are dropped until a usable lotus turns up or the queue
  // runs out.
  while (lotus == nullptr && !pool.empty()) {
    lotus = pool.front().Get();
    pool.pop_front();
  }
  if (lotus == nullptr) {
    SceneObject* kind = lotusTemplate(id);
    if (kind == nullptr) return;
    lotus = engine().Instantiate(*kind, _T3DLayer.Get());
  } else {
    // Back under the layer, the only place FloatingLotuses looks.
    lotus->SetParent(_T3DLayer.Get(), false);
  }
  lotus->SetActive(true);
  lotus->SetName(std::to_string(id));
  if (auto* controller = lotus->GetComponent<LotusController>()) controller->Reset();
}

void CatchSceneManager::NextTorus() {
  SceneObject* ring = nullptr;
  while (ring == nullptr && !_ListTorusPool.empty()) {
    ring = _ListTorusPool.front().Get();
    _ListTorusPool.pop_front();
  }
  if (ring == nullptr && torus) ring = engine().Instantiate(*torus);
  // The ready ring is held outside the pool, so StartCatching cannot take it. It is not switched
  // on until it is thrown.
  _currentTorus = Ref<Torus>(ring == nullptr ? nullptr : ring->GetComponent<Torus>());
}

void CatchSceneManager::ThrowTorus(float force) {
  CatchUIManager* ui = mCatchUIManager.Get();
  if (ui == nullptr || !ui->isGameStart()) return;
  // NaN or infinity would otherwise go straight into the forces on the ring's body.
  if (!std::isfinite(force)) {
    Log::Warning("catch game: a throw's strength is not a number; ignored");
    return;
  }
  Torus* ring = _currentTorus.Get();
  Camera* camera = Camera::main();
  if (ring == nullptr || camera == nullptr) return;
  ring->gameObject().SetActive(true);
  ring->Reset();
  ring->SetUpforThrow();
  const Transform& view = camera->transform();
  ring->transform().SetPosition(view.position() + Vector3{0, -0.5f, 0});
  if (Rigidbody* body = ring->rigidBody()) {
    // Forward and upward pushes are equally strong: a force of 0.5 gives 200 each. With a level
    // view and an upright manager that aims the ring 45 degrees upward, with about 283 in total.
    body->AddForce(view.forward() * (kThrowForce * force));
    body->AddForce(transform().up() * (kThrowForce * force));
  }
  NextTorus();
}

void CatchSceneManager::StartCatching(SceneObject& lotus) {
  // The lotus stops floating before a ring is sought, so it holds still whether or not one is
  // found.
  if (auto* l = lotus.GetComponent<LotusController>()) l->StopFloat();
  SceneObject* ring = nullptr;
  while (ring == nullptr && !_ListTorusPool.empty()) {
    ring = _ListTorusPool.front().Get();
    _ListTorusPool.pop_front();
  }
  if (ring == nullptr && torus) ring = engine().Instantiate(*torus);
  if (ring == nullptr) return;
  ring->SetActive(true);
  if (auto* t = ring->GetComponent<Torus>()) t->Catch(lotus);
}

void CatchSceneManager::DoneCatching(SceneObject& ring, SceneObject& lotus) {
  const std::optional<std::int32_t> kind = ParseInt32(lotus.name());
  if (kind) {
    // The UI counters and the pool need the kind; a lotus whose name is no integer is logged and
    // switched off without being pooled, yet still replaced and scored.
    for (CatchUIManager* ui : CatchUIs()) ui->SetTextCaught(*kind);
    _dictLotusPool[*kind].push_back(Ref<SceneObject>(&lotus));
  } else {
    Log::Warning(Cat("catch game: the caught lotus \"", lotus.name(), "\" names no flower kind"));
  }
  // This has to come before NewLotus, which may draw the very lotus just pooled and switch it on
  // again; switching it off afterwards would hide the replacement.
  lotus.SetActive(false);
  TorusToPool(ring);
  NewLotus();
  _score += 1;
}

void CatchSceneManager::TorusToPool(SceneObject& mTorus) {
  _ListTorusPool.push_back(Ref<SceneObject>(&mTorus));
  mTorus.SetActive(false);
}

std::vector<SceneObject*> CatchSceneManager::FloatingLotuses() const {
  std::vector<SceneObject*> out;
  // Pooled lotuses may still be children of the layer, so being active is what tells those in play
  // apart.
  if (SceneObject* layer = _T3DLayer.Get())
    for (SceneObject* child : layer->children())
      if (child->activeSelf() && child->GetComponent<LotusController>() != nullptr) out.push_back(child);
  return out;
}

void CatchSceneManager::EndGame(const std::string& returnStr) {
  Log::Info(Cat("catch game result: ", returnStr));
  // The host gets the total score along with the per-kind text, which CatchUIManager builds in its
  // Result.
  HostEvents::SendGameEnd(ScoredGame::Catch, _score, returnStr);
}

void CatchSceneManager::DeclareOperations(OperationTable& ops) {
  ops.Add("StartGame", &CatchSceneManager::StartGame);
  ops.Add("ThrowTorus", &CatchSceneManager::ThrowTorus);
  ops.Add("EndGame", &CatchSceneManager::EndGame);
}

}  // namespace lotus

#pragma once
// The catch game's world: the host's flower kinds as coloured copies of the one lotus model, the
// lotuses floating around the viewer, the rings (thrown, catching, pooled), the score and the end
// events. Lotuses and rings are pooled, never destroyed during play.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "games/catch/CatchSceneData.h"
#include "platform/engine/Engine.h"

namespace lotus {

class CatchUIManager;
class Torus;

class CatchSceneManager : public Behaviour<CatchSceneManager> {
 public:
  static constexpr float kThrowForce = 400;

  // Scene data: the lotus model (its direct children named with "Loft" are the coloured parts) and
  // the ring.
  Ref<SceneObject> LotusPrefabs;
  Ref<SceneObject> torus;

  void SetUp(const std::string& jsonString);
  void StartGame();
  void ThrowTorus(float force);
  void StartCatching(SceneObject& lotus);
  void DoneCatching(SceneObject& torus, SceneObject& lotus);
  void TorusToPool(SceneObject& mTorus);
  void EndGame(const std::string& returnStr);

  std::int32_t score() const { return _score; }
  const std::optional<CatchSceneData>& catchSceneData() const { return _catchSceneData; }
  Torus* currentTorus() const;
  // The lotuses in play (active under "3DLayer"), and the pooled rings.
  std::vector<SceneObject*> FloatingLotuses() const;
  std::size_t torusPoolSize() const { return _ListTorusPool.size(); }
  SceneObject* lotusTemplate(std::int32_t flowerId) const;

  void Awake() override;
  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  void BuildKind(const FlowerData& kind, SceneObject& holder);
  void NewLotus();
  void NextTorus();
  std::vector<CatchUIManager*> CatchUIs() const;

  std::optional<CatchSceneData> _catchSceneData;
  std::map<std::int32_t, Ref<SceneObject>> _dictLotusPrefabs;
  Ref<CatchUIManager> mCatchUIManager;
  std::map<std::int32_t, std::deque<Ref<SceneObject>>> _dictLotusPool;
  std::deque<Ref<SceneObject>> _ListTorusPool;
  Ref<SceneObject> _T3DLayer;
  Ref<Torus> _currentTorus;
  std::int32_t _score = 0;
};

}  // namespace lotus

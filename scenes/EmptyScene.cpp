#include "bridge/APIBridge.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

// The first scene: it holds the bridge, which then survives every load. Reopening it must not make a
// second bridge, whose start would register its handlers over the first one's.
void BuildEmptyScene(Engine& engine) {
  if (engine.FindObjectOfType<APIBridge>(true) != nullptr) return;
  engine.CreateObject("APIBridge")->AddComponent<APIBridge>();
}

}  // namespace lotus

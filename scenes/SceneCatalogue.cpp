#include "scenes/SceneCatalogue.h"

#include <map>

#include "bridge/APIBridge.h"

namespace lotus {

void RegisterScenes(Engine& engine) {
  const std::map<std::string, Engine::SceneBuilder> builders = {
      {"EmptyScene", BuildEmptyScene},
      {"ARNaviScene", BuildARNaviScene},
      {"MainScene", BuildMainScene},
      {"PhotoScene", BuildPhotoScene},
      {"ARTourScene", BuildARTourScene},
      {"Q&AScene", BuildQnAScene},
      {"CatchScene", BuildCatchScene},
      {"BalloonScene", BuildBalloonScene},
      {"RunnerScene", BuildRunnerScene},
      {"PartScene", BuildPartScene},
      {"PourWaterScene", BuildPourWaterScene},
      {"CoupletScene", BuildCoupletScene},
  };
  // Every scene name the bridge can open exists; one whose content has not been built yet loads empty.
  for (const std::string& name : APIBridge::SceneNames()) {
    auto it = builders.find(name);
    engine.RegisterScene(name, it != builders.end() ? it->second : Engine::SceneBuilder([](Engine&) {}));
  }
}

}  // namespace lotus

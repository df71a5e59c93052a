#pragma once
// The scene data: one builder per scene, registered with the engine under the scene's name.
#include "platform/engine/Engine.h"

namespace lotus {

void RegisterScenes(Engine& engine);

// Builders, one file each.
void BuildEmptyScene(Engine& engine);
void BuildARNaviScene(Engine& engine);
void BuildMainScene(Engine& engine);
void BuildPhotoScene(Engine& engine);
void BuildARTourScene(Engine& engine);
void BuildQnAScene(Engine& engine);
void BuildCatchScene(Engine& engine);
void BuildBalloonScene(Engine& engine);
void BuildRunnerScene(Engine& engine);
void BuildPartScene(Engine& engine);
void BuildPourWaterScene(Engine& engine);
void BuildCoupletScene(Engine& engine);

}  // namespace lotus

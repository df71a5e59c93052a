#pragma once
// The scene data: one builder per scene, registered with the engine under the scene's name.
#include "platform/engine/Engine.h"

namespace lotus {

void RegisterScenes(Engine& engine);

// Builders, one file each.
void BuildEmptyScene(Engine& engine);
void BuildARNaviScene(Engine& engine);

}  // namespace lotus

#pragma once
// The navigation scene's panels: the search bar, the detail card with its list, and the instruction
// panel; each is wired to the POI world.
#include "platform/engine/Engine.h"

namespace lotus {

class WorldManager;

namespace scene {

// The detail card's cover, in canvas units: the largest a cover picture is shown.
inline constexpr int kCardCoverWidth = 900, kCardCoverHeight = 500;

void BuildSearchBar(Engine& e, SceneObject* canvas, WorldManager& world);
void BuildDetailPanel(Engine& e, SceneObject* canvas, WorldManager& world);
void BuildNaviPanel(Engine& e, SceneObject* canvas, WorldManager& world);
void BuildDebugPanel(Engine& e, SceneObject* canvas);

}  // namespace scene
}  // namespace lotus

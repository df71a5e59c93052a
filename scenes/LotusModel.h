#pragma once
// The lotus lantern of the catch game, drawn by code: two rings of petals (the "Loft" parts, which
// the game tints per flower kind), a leaf under them and a glowing heart.
#include "platform/engine/Engine.h"

namespace lotus::scene {

// Roughly two units across, its base at the origin; the root has no components of its own.
SceneObject* LotusModel(Engine& e, SceneObject* parent);

}  // namespace lotus::scene

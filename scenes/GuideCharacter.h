#pragma once
// The navigation scene's monk: his model and animations, the compass at his feet, the celebration
// particles, his shadow, the ground plane he walks on and the node he is pinned to on the screen.
#include "platform/engine/Engine.h"

namespace lotus {

class ARCharacterController;
class ARNaviInterfaceController;

namespace scene {

ARCharacterController* BuildGuideCharacter(Engine& e, SceneObject* arNode, SceneObject* camera,
                                           ARNaviInterfaceController* panel);

}  // namespace scene
}  // namespace lotus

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
// The round button in the screen's corner that takes the monk from the world to the screen and back
// (after an arrival it is the only way back).
void BuildGuideToggle(Engine& e, SceneObject* canvas, ARCharacterController& character);

}  // namespace scene
}  // namespace lotus

#pragma once
// Keeps the guide character's shadow under him at the height it was placed at in the scene.
#include "platform/engine/Engine.h"

namespace lotus {

class ShadowFollower : public Behaviour<ShadowFollower> {
 public:
  Ref<SceneObject> followNode;
  float y = 0;  // own local height, taken at start

  void Start() override;
  // Late, so that it sees where the character went this frame.
  void LateUpdate() override;

 private:
  bool warned_ = false;
};

}  // namespace lotus

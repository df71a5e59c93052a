#pragma once
// The ground the guide character walks on: a level plane with a collider that keeps 1 m below the
// AR camera and turns with its heading only, so the character's ray through the lower screen centre
// always meets it in front of the visitor.
#include "platform/engine/Engine.h"

namespace lotus {

class ARPlaneFollower : public Behaviour<ARPlaneFollower> {
 public:
  static constexpr float kDepthBelowCamera = 1;

  Ref<SceneObject> arCamera;

  void Start() override;
  void Update() override;

 private:
  bool warned_ = false;
};

}  // namespace lotus

/*
 * Each late update copies the followed node's world position, then puts back the local height
 * recorded at start.
 */
#include "navigation/ShadowFollower.h"

#include "platform/core/Log.h"

namespace lotus {

void ShadowFollower::Start() {
  y = transform().localPosition().y;
  if (!followNode && !warned_) {
    warned_ = true;
    Log::Warning(Cat(Engine::Describe(this), ": no followNode; the shadow stays where it is"));
  }
}

void ShadowFollower::LateUpdate() {
  const SceneObject* node = followNode.Get();
  if (node == nullptr) return;
  transform().SetPosition(node->transform().position());
  // Read only after the move, so that local x and z already hold the new place.
  Vector3 local = transform().localPosition();
  local.y = y;
  transform().SetLocalPosition(local);
}

}  // namespace lotus

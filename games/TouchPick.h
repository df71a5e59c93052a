#pragma once
// Choosing a game object by touch: a ray from the main camera through the pointer's screen position,
// and the component of type T on the collider's object or one of its parents.
//
// The tapping games select on pointer down and act on pointer up only when the up also hits the
// selected object, so a finger that slides from one object to another picks neither.
#include <vector>

#include "platform/core/Vector.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace lotus {

// Every hit of the ray from the main camera through `screen`, nearest first; none without a camera.
inline std::vector<RaycastHit> TouchHits(const Vector2& screen) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return {};
  return Physics::RaycastAll(camera->ScreenPointToRay({screen.x, screen.y, 0}));
}

template <typename T>
T* OwnerOf(const RaycastHit& hit) {
  SceneObject* object = hit.object();
  return object == nullptr ? nullptr : object->GetComponentInParent<T>();
}

// The T of the first hit that has one.
template <typename T>
T* PickFirst(const std::vector<RaycastHit>& hits) {
  for (const RaycastHit& hit : hits)
    if (T* owner = OwnerOf<T>(hit)) return owner;
  return nullptr;
}

template <typename T>
bool AnyHitBelongsTo(const std::vector<RaycastHit>& hits, const T* target) {
  if (target == nullptr) return false;
  for (const RaycastHit& hit : hits)
    if (OwnerOf<T>(hit) == target) return true;
  return false;
}

}  // namespace lotus

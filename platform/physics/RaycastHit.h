#pragma once
// Where a ray met a collider.
#include "platform/core/Ray.h"
#include "platform/core/Vector.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Collider;
class SceneObject;
class Transform;
struct ShapeHit;

struct RaycastHit {
  Collider* collider = nullptr;  // valid during the current call only; keep colliderRef across frames
  Ref<Collider> colliderRef;
  Vector3 point;
  Vector3 normal;  // unit, outward from the surface the ray entered
  float distance = 0;

  // The hit collider's object (null for no hit, or once the collider is gone).
  SceneObject* object() const;
  Transform* transform() const;

  static RaycastHit Make(Collider& collider, const Ray& ray, const ShapeHit& hit);
};

}  // namespace lotus

/*
 * Builds a hit record and leads from it back to the object that was hit. The lookups go through
 * colliderRef, not the raw pointer, so they can answer null once the collider is gone.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeRaycast.h"

namespace lotus {

SceneObject* RaycastHit::object() const {
  Collider* c = colliderRef.Get();
  return c == nullptr ? nullptr : &c->gameObject();
}

Transform* RaycastHit::transform() const {
  SceneObject* o = object();
  return o == nullptr ? nullptr : &o->transform();
}

RaycastHit RaycastHit::Make(Collider& collider, const Ray& ray, const ShapeHit& hit) {
  RaycastHit out;
  out.collider = &collider;
  out.colliderRef = Ref<Collider>(&collider);
  out.point = ray.GetPoint(hit.distance);
  out.normal = hit.normal;
  out.distance = hit.distance;
  return out;
}

}  // namespace lotus

/*
 * Turns a collider's local shape into a world shape and answers rays and bounds from it. Both go
 * through WorldShapeOf, which asks the concrete type's Place for the shape and refuses unusable
 * ones. Awake registers the collider with the engine's physics world, while OnDisable just ends
 * its contacts.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeRaycast.h"

namespace lotus {

bool Collider::WorldShapeOf(WorldShape& out) const {
  ParentPoseCache cache;
  return WorldShapeOf(out, cache);
}

bool Collider::WorldShapeOf(WorldShape& out, ParentPoseCache& cache) const {
  out = Place(WorldPoseOf(gameObject(), cache, PlaceUsesAxes()));
  if (!out.finite()) {
    badShape_.Write(LogLevel::Warning, Cat(Engine::Describe(this),
                                           ": its size or transform is not a number; it cannot be hit or touched"));
    return false;
  }
  if (out.empty()) {
    badShape_.Write(LogLevel::Info,
                    Cat(Engine::Describe(this), ": it has zero size (size or scale 0); it cannot be hit or touched"));
    return false;
  }
  return true;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  // Cleared first, so a miss or an unusable ray cannot leave the caller's old hit in place.
  hit = RaycastHit{};
  Ray unit;
  if (!UsableRay(ray, maxDistance, "Collider::Raycast", unit)) return false;
  WorldShape shape;
  ShapeHit h;
  // WorldShapeOf has to come first: RaycastShape then sees only finite shapes with some extent.
  if (!WorldShapeOf(shape) || !RaycastShape(unit, shape, maxDistance, h)) return false;
  hit = RaycastHit::Make(*this, unit, h);
  return true;
}

Bounds Collider::bounds() const {
  WorldShape shape;
  if (!WorldShapeOf(shape)) return BoundsFromExtents(transform().position(), Vector3::Zero());
  return shape.bounds();
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::Awake() { PhysicsWorld::Of(engine()).Add(*this); }

void Collider::OnDisable() { PhysicsWorld::Of(engine()).EndContacts(*this); }

}  // namespace lotus

#pragma once
// The base of the 3D colliders (BoxCollider, SphereCollider): a shape on a scene object that rays
// hit and that has trigger contacts. It is not addable itself; the concrete types supply the shape.
//
// A collider takes part in physics from its Awake (when its object is first active) until it is
// destroyed, whenever it is enabled and its object is active. Disabling, deactivating or
// destroying it ends its trigger contacts at once (OnTriggerExit, see TriggerContacts.h).
// A type derived further that defines Awake or OnDisable must call these.
#include "platform/core/Ray.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoundsOverlap.h"
#include "platform/physics/OneTimeLog.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WorldPose.h"
#include "platform/physics/WorldShape.h"

namespace lotus {

class Rigidbody;

class Collider : public Component {
 public:
  Vector3 center{0, 0, 0};  // in the object's local space
  bool isTrigger = false;

  // The ray against this collider's shape alone, whatever its state; Physics::Raycast applies the
  // enabled, active and layer rules. A ray starting inside does not hit (see ShapeRaycast.h).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
  // The world box around the shape; an empty box at the object's position when the shape is
  // unusable.
  Bounds bounds() const;
  // The body that moves this collider: on its object or the nearest ancestor.
  Rigidbody* attachedRigidbody() const;

  // The shape in world space with the object's full transform (rotation, lossy scale). False, with
  // one log line for this collider, when the size or transform is not a number or has no extent.
  bool WorldShapeOf(WorldShape& out) const;
  // The same within one query that places many colliders (see ParentPoseCache).
  bool WorldShapeOf(WorldShape& out, ParentPoseCache& cache) const;

  void Awake() override;
  void OnDisable() override;

 protected:
  virtual WorldShape Place(const WorldPose& pose) const = 0;
  // Whether Place reads the pose's axes; a shape that does not spares every query their making.
  virtual bool PlaceUsesAxes() const { return true; }

 private:
  mutable OneTimeLog badShape_;
};

}  // namespace lotus

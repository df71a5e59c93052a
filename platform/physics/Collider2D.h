#pragma once
// The base of the 2D colliders (BoxCollider2D, CircleCollider2D): a shape in the x/y plane of the
// object's transform (z is ignored), with trigger contacts reported through OnTriggerEnter2D,
// Stay2D and Exit2D. It is not addable itself; the concrete types supply the shape.
//
// As for 3D colliders: it takes part from its Awake on, whenever it is enabled and its object
// active, and disabling, deactivating or destroying it ends its contacts at once. A type derived
// further that defines Awake or OnDisable must call these.
#include "platform/engine/Engine.h"
#include "platform/physics/OneTimeLog.h"
#include "platform/physics/WorldPose.h"
#include "platform/physics/WorldShape2D.h"

namespace lotus {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  Vector2 offset{0, 0};  // in the object's local x/y
  bool isTrigger = false;

  // The body that moves this collider: on its object or the nearest ancestor.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the world point (x, y) lies in the shape, whatever the collider's state.
  bool OverlapPoint(const Vector2& point) const;

  // The shape in the world plane; false, with one log line for this collider, when the size or
  // transform is not a number or has no extent.
  bool WorldShapeOf(WorldShape2D& out) const;

  void Awake() override;
  void OnDisable() override;

 protected:
  // The offset's place in the world plane, and the object's x axis turned into that plane.
  static Vector2 PlaneCenter(const WorldPose& pose, const Vector2& offset);
  static Vector2 PlaneAxisX(const WorldPose& pose);
  virtual WorldShape2D Place(const WorldPose& pose) const = 0;

 private:
  mutable OneTimeLog badShape_;
};

}  // namespace lotus

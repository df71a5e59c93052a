/*
 * Projects a collider's shape onto the world x/y plane and answers point tests from it. The
 * concrete type's Place builds the shape from PlaneCenter and, for a box, PlaneAxisX; WorldShapeOf
 * lets only finite, non-empty shapes through.
 */
#include "platform/physics/Collider2D.h"

#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeOverlap2D.h"

namespace lotus {

Vector2 Collider2D::PlaneCenter(const WorldPose& pose, const Vector2& offset) {
  // Dropping z foreshortens the offset: on an unscaled object at the origin, turned 60 degrees
  // about y, offset (2, 0) lands at x = 1.
  const Vector3 p = pose.TransformPoint({offset.x, offset.y, 0});
  return {p.x, p.y};
}

Vector2 Collider2D::PlaneAxisX(const WorldPose& pose) {
  const Vector3& right = pose.axes[0];
  const Vector2 axis = Vector2{right.x, right.y}.Normalized();
  if (axis != Vector2::Zero()) return axis;
  // Turned edge-on about y: the object's up still lies in the plane and fixes the turn.
  const Vector3& up = pose.axes[1];
  // This is up turned a quarter clockwise: after 90 degrees about y, right has no x/y part left,
  // while up (0, 1) gives (1, 0).
  const Vector2 fromUp = Vector2{up.y, -up.x}.Normalized();
  return fromUp != Vector2::Zero() ? fromUp : Vector2::Right();
}

bool Collider2D::WorldShapeOf(WorldShape2D& out) const {
  out = Place(WorldPoseOf(gameObject()));
  if (!out.finite()) {
    badShape_.Write(LogLevel::Warning,
                    Cat(Engine::Describe(this), ": its size or transform is not a number; it cannot be touched"));
    return false;
  }
  if (out.empty()) {
    badShape_.Write(LogLevel::Info,
                    Cat(Engine::Describe(this), ": it has zero size (size or scale 0); it cannot be touched"));
    return false;
  }
  return true;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  WorldShape2D shape;
  return WorldShapeOf(shape) && Contains(shape, point);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }

void Collider2D::Awake() { PhysicsWorld2D::Of(engine()).Add(*this); }

void Collider2D::OnDisable() { PhysicsWorld2D::Of(engine()).EndContacts(*this); }

}  // namespace lotus

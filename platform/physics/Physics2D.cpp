/*
 * Finds the 2D colliders whose shape holds a point, and reads or replaces 2D gravity. Input that
 * fails IsFinite is turned away with a warning before the world is touched.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/Finite.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/ShapeOverlap2D.h"

namespace lotus {
namespace {

bool UsablePoint(const Vector2& point, const char* caller) {
  if (IsFinite(point)) return true;
  Log::Warning(Cat(caller, ": the point is not a number; it meets nothing"));
  return false;
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  if (!UsablePoint(point, "Physics2D::OverlapPoint")) return nullptr;
  Collider2D* found = nullptr;
  PhysicsWorld2D::Current().ForEachQueryable(layerMask, [&](Collider2D& c, const WorldShape2D& shape) {
    // The walk has no early exit, so the null check both keeps the first match and spares later
    // colliders the shape test.
    if (found == nullptr && Contains(shape, point)) found = &c;
  });
  return found;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  std::vector<Collider2D*> found;
  if (!UsablePoint(point, "Physics2D::OverlapPointAll")) return found;
  PhysicsWorld2D::Current().ForEachQueryable(layerMask, [&](Collider2D& c, const WorldShape2D& shape) {
    if (Contains(shape, point)) found.push_back(&c);
  });
  return found;
}

Vector2 Physics2D::gravity() { return PhysicsWorld2D::Current().gravity; }

void Physics2D::SetGravity(const Vector2& gravity) {
  // Let through, such a gravity would spoil the velocity of the dynamic bodies at the next step,
  // and Rigidbody2D::Integrate would stop them.
  if (!IsFinite(gravity)) {
    Log::Warning("Physics2D::SetGravity: gravity that is not a number is refused; it stays as it was");
    return;
  }
  PhysicsWorld2D::Current().gravity = gravity;
}

}  // namespace lotus

/*
 * Answers ray queries against the current 3D world by testing its queryable colliders' shapes one
 * by one, and reads or replaces that world's gravity. UsableRay runs first in both queries: it
 * turns away unusable input and normalises the direction, so distances are lengths in world units.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Finite.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeRaycast.h"

namespace lotus {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  hit = RaycastHit{};
  Ray unit;
  if (!UsableRay(ray, maxDistance, "Physics::Raycast", unit)) return false;
  Collider* best = nullptr;
  ShapeHit bestHit;
  float reach = maxDistance;
  PhysicsWorld::Current().ForEachQueryable(layerMask, [&](Collider& c, const WorldShape& shape) {
    ShapeHit h;
    if (!RaycastShape(unit, shape, reach, h)) return;
    // RaycastShape accepts a distance equal to reach, so ties get this far, and the strict
    // comparison keeps the collider visited first. With hits at 5, 3 and 3, the second wins and
    // the third is dropped here.
    if (best != nullptr && !(h.distance < bestHit.distance)) return;
    best = &c;
    bestHit = h;
    reach = h.distance;
  });
  if (best == nullptr) return false;
  hit = RaycastHit::Make(*best, unit, bestHit);
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  Ray unit;
  if (!UsableRay(ray, maxDistance, "Physics::RaycastAll", unit)) return hits;
  PhysicsWorld::Current().ForEachQueryable(layerMask, [&](Collider& c, const WorldShape& shape) {
    ShapeHit h;
    if (RaycastShape(unit, shape, maxDistance, h)) hits.push_back(RaycastHit::Make(c, unit, h));
  });
  // Stable, so hits at equal distances stay in visiting order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().gravity; }

void Physics::SetGravity(const Vector3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Warning("Physics::SetGravity: gravity that is not a number is refused; it stays as it was");
    return;
  }
  PhysicsWorld::Current().gravity = gravity;
}

}  // namespace lotus

#pragma once
// Queries over the current engine's 3D colliders: those that are enabled, on active objects and not
// being destroyed. Triggers are hit too. A ray that starts inside a collider does not hit that
// collider (see ShapeRaycast.h).
#include <limits>
#include <vector>

#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace lotus {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = -1;

  // The nearest hit within maxDistance (a hit exactly there counts) on a layer in layerMask; of
  // hits at the same distance, the collider that woke first. `hit` is reset on a miss.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kAllLayers);
  // Every hit (one per collider), nearest first. The engine whose scenes we run leaves the order
  // open; callers look for the first hit that meets some condition, so sorted is what they need.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers);

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
};

}  // namespace lotus

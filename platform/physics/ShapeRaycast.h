#pragma once
// Rays against world shapes.
//
// A ray that starts inside a shape does not hit it (the convention of the engine whose scenes we
// run): a tap from a camera standing inside a big collider still reaches what lies beyond it.
// Starting exactly on the surface and pointing in hits at distance 0.
#include <string_view>

#include "platform/core/Ray.h"
#include "platform/physics/WorldShape.h"

namespace lotus {

struct ShapeHit {
  float distance = 0;  // along the ray's unit direction, a world length
  Vector3 normal;      // unit, outward from the face (or sphere point) where the ray enters
};

// The ray's direction must be unit length (see UsableRay).
bool RaycastShape(const Ray& ray, const WorldShape& shape, float maxDistance, ShapeHit& hit);

// A copy of the caller's ray with a unit direction, or false with a log line naming the caller when
// the ray or its reach cannot hit anything: no direction (zero or not a number), an origin that is
// not a number, a reach that is not a number or not above 0.
bool UsableRay(const Ray& ray, float maxDistance, std::string_view caller, Ray& out);

}  // namespace lotus

#pragma once
// Queries over the current engine's 2D colliders (enabled, on active objects, not being destroyed;
// triggers included), and 2D gravity.
#include <vector>

#include "platform/core/Vector.h"

namespace lotus {

class Collider2D;

class Physics2D {
 public:
  static constexpr int kAllLayers = -1;

  // The first collider (in waking order) whose shape holds the point; null when none does or the
  // point is not a number (with a log line). Valid during the current call only.
  static Collider2D* OverlapPoint(const Vector2& point, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = kAllLayers);

  static Vector2 gravity();
  static void SetGravity(const Vector2& gravity);
};

}  // namespace lotus

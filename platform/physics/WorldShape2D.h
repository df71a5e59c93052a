#pragma once
// A 2D collider's shape placed in the world's x/y plane: an oriented box or a circle. Scale is
// already applied, so the box's axes are unit length and its half extents are world lengths.
#include "platform/core/Vector.h"
#include "platform/physics/BoundsOverlap.h"

namespace lotus {

struct WorldShape2D {
  enum class Kind { Box, Circle };

  Kind kind = Kind::Box;
  Vector2 center;
  Vector2 axes[2] = {Vector2::Right(), Vector2::Up()};  // box: local x, y in the plane
  Vector2 half;                                          // box: half extents, >= 0
  float radius = 0;                                      // circle: >= 0

  // `axisX` is the box's turned x axis (unit); y is a quarter turn from it.
  static WorldShape2D Box(const Vector2& center, const Vector2& axisX, const Vector2& size);
  static WorldShape2D Circle(const Vector2& center, float radius);

  Bounds bounds() const;  // in the plane z = 0
  bool finite() const;
  bool empty() const;  // no extent in any direction
};

}  // namespace lotus

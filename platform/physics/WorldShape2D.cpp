/*
 * Builds boxes and circles in the x/y plane, gives their enclosing bounds, and answers whether a
 * shape is finite or has shrunk to a point.
 */
#include "platform/physics/WorldShape2D.h"

#include <cmath>

#include "platform/physics/Finite.h"

namespace lotus {

WorldShape2D WorldShape2D::Box(const Vector2& center, const Vector2& axisX, const Vector2& size) {
  WorldShape2D s;
  s.kind = Kind::Box;
  s.center = center;
  s.axes[0] = axisX;
  // A quarter turn anticlockwise: an x axis of (0, 1) gives (-1, 0). It is unit length only if
  // `axisX` is.
  s.axes[1] = {-axisX.y, axisX.x};
  s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  return s;
}

WorldShape2D WorldShape2D::Circle(const Vector2& center, float radius) {
  WorldShape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = std::fabs(radius);
  return s;
}

Bounds WorldShape2D::bounds() const {
  if (kind == Kind::Circle) return BoundsFromExtents({center.x, center.y, 0}, {radius, radius, 0});
  // Sums what both half extents reach along world x; the absolute values pick the furthest corner
  // whatever the turn.
  const float ex = std::fabs(axes[0].x) * half.x + std::fabs(axes[1].x) * half.y;
  const float ey = std::fabs(axes[0].y) * half.x + std::fabs(axes[1].y) * half.y;
  return BoundsFromExtents({center.x, center.y, 0}, {ex, ey, 0});
}

bool WorldShape2D::finite() const {
  if (!IsFinite(center)) return false;
  if (kind == Kind::Circle) return std::isfinite(radius);
  // Box derives the second axis from the first by swapping and negating, so checking one covers
  // both.
  return IsFinite(half) && IsFinite(axes[0]);
}

bool WorldShape2D::empty() const {
  if (kind == Kind::Circle) return radius == 0.0f;
  return half.x == 0.0f && half.y == 0.0f;
}

}  // namespace lotus

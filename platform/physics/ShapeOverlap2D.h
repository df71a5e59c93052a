#pragma once
// Whether two 2D world shapes share any point (touching counts): box against box (separating
// axes), circle against box (closest point), circle against circle; and whether a point lies in one.
#include "platform/physics/WorldShape2D.h"

namespace lotus {

bool Overlaps(const WorldShape2D& a, const WorldShape2D& b);
bool Contains(const WorldShape2D& shape, const Vector2& point);
// The point of the shape nearest to p (p itself when inside).
Vector2 ClosestPoint(const WorldShape2D& shape, const Vector2& p);

}  // namespace lotus

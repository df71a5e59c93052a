#pragma once
// Whether two world shapes share any point: oriented box against oriented box (separating axes),
// sphere against box (closest point) and sphere against sphere. Touching counts as overlapping.
#include "platform/physics/WorldShape.h"

namespace lotus {

bool Overlaps(const WorldShape& a, const WorldShape& b);

// The point of the shape nearest to p (p itself when inside).
Vector3 ClosestPoint(const WorldShape& shape, const Vector3& p);

}  // namespace lotus

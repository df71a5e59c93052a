#pragma once
// The small geometry and index functions of the path follower.
#include <span>

#include "platform/core/Vector.h"

namespace lotus {

struct LinqExtension {
  // Index of the smallest value, the first on ties; -1 when empty.
  static int MinIndex(std::span<const float> sequence);
  // The point of the segment nearest to `point`.
  static Vector3 ProjectPointLine(const Vector3& point, const Vector3& lineStart, const Vector3& lineEnd);
  static float DistancePointLine(const Vector3& point, const Vector3& lineStart, const Vector3& lineEnd);
};

}  // namespace lotus

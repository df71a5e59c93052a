/*
 * Finds the index of the smallest value and measures points against segments, the distance being
 * taken to the projected point.
 */
#include "navigation/LinqExtension.h"

#include <algorithm>

namespace lotus {

int LinqExtension::MinIndex(std::span<const float> sequence) {
  if (sequence.empty()) return -1;
  return static_cast<int>(std::min_element(sequence.begin(), sequence.end()) - sequence.begin());
}

Vector3 LinqExtension::ProjectPointLine(const Vector3& point, const Vector3& lineStart, const Vector3& lineEnd) {
  Vector3 direction = lineEnd - lineStart;
  const float length = direction.Magnitude();
  if (length > 0.000001f) direction = direction / length;
  // With a unit direction, t is a length along the segment: on one 10 long, a projection at 12 is
  // clamped to 10, its end.
  const float t = std::clamp(Dot(direction, point - lineStart), 0.0f, length);
  return lineStart + direction * t;
}

float LinqExtension::DistancePointLine(const Vector3& point, const Vector3& lineStart, const Vector3& lineEnd) {
  return (point - ProjectPointLine(point, lineStart, lineEnd)).Magnitude();
}

}  // namespace lotus

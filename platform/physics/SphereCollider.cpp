#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace lotus {

WorldShape SphereCollider::Place(const WorldPose& pose) const {
  const Vector3& s = pose.scale;
  // std::max, not fmax: it inlines, and a scale that is not a number shows in the centre anyway.
  const float grow = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
  return WorldShape::Sphere(pose.TransformPoint(center), radius * grow);
}

}  // namespace lotus

#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace lotus {

WorldShape SphereCollider::Place(const WorldPose& pose) const {
  const Vector3& s = pose.scale;
  const float grow = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
  return WorldShape::Sphere(pose.TransformPoint(center), radius * grow);
}

}  // namespace lotus

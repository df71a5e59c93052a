/*
 * Builds the world circle; a scale of (-3, 2) turns radius 0.5 into 1.5.
 */
#include "platform/physics/CircleCollider2D.h"

#include <cmath>

namespace lotus {

WorldShape2D CircleCollider2D::Place(const WorldPose& pose) const {
  const float grow = std::fmax(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
  return WorldShape2D::Circle(PlaneCenter(pose, offset), radius * grow);
}

}  // namespace lotus

/*
 * Places the box in the world from the pose that Collider supplies.
 */
#include "platform/physics/BoxCollider.h"

namespace lotus {

WorldShape BoxCollider::Place(const WorldPose& pose) const {
  return WorldShape::Box(pose.TransformPoint(center), pose.axes, Scale(size, pose.scale));
}

}  // namespace lotus

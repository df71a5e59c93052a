/*
 * Places the box in the x/y plane, its sides multiplied by the pose's scale.
 */
#include "platform/physics/BoxCollider2D.h"

namespace lotus {

WorldShape2D BoxCollider2D::Place(const WorldPose& pose) const {
  return WorldShape2D::Box(PlaneCenter(pose, offset), PlaneAxisX(pose),
                           {size.x * pose.scale.x, size.y * pose.scale.y});
}

}  // namespace lotus

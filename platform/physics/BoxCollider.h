#pragma once
// A box collider: `size` in the object's local units around `center`, turned and scaled with the
// object (an oriented box in the world).
#include "platform/physics/Collider.h"

namespace lotus {

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  Vector3 size{1, 1, 1};

 protected:
  WorldShape Place(const WorldPose& pose) const override;
};

}  // namespace lotus

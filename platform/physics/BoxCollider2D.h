#pragma once
// A 2D box collider: `size` in the object's local x/y units around `offset`, turned about z and
// scaled with the object.
#include "platform/physics/Collider2D.h"

namespace lotus {

class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
 public:
  Vector2 size{1, 1};

 protected:
  WorldShape2D Place(const WorldPose& pose) const override;
};

}  // namespace lotus

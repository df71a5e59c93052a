#pragma once
// A 2D circle collider around `offset`. Under a non-uniform scale it stays a circle, grown by the
// larger of the x and y scale factors.
#include "platform/physics/Collider2D.h"

namespace lotus {

class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
 public:
  float radius = 0.5f;

 protected:
  WorldShape2D Place(const WorldPose& pose) const override;
};

}  // namespace lotus

#pragma once
// A sphere collider around `center`. Under a non-uniform scale it stays a sphere, grown by the
// largest scale factor, so it always covers the scaled object.
#include "platform/physics/Collider.h"

namespace lotus {

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  float radius = 0.5f;

 protected:
  WorldShape Place(const WorldPose& pose) const override;
  bool PlaceUsesAxes() const override { return center != Vector3::Zero(); }
};

}  // namespace lotus

#pragma once
// The six planes of a projection's view volume in world space, for culling boxes without drawing.
#include "platform/render/Bounds.h"
#include "platform/render/Projection.h"

namespace lotus {

class Frustum {
 public:
  explicit Frustum(const Projection& projection);

  // Conservative: a box that misses the volume only near one of its corners may still count as
  // inside. A box that is not finite is never inside.
  bool Intersects(const Bounds& box) const;

 private:
  struct Plane {
    Vector3 normal;  // points into the volume; not normalised, only signs are compared
    float offset;
  };
  Plane planes_[6];
};

}  // namespace lotus

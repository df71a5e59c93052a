#pragma once
// A transform's local-to-world mapping as three scaled axes and an origin, computed once per draw so
// vertices do not walk the parent chain one by one. Same composition as Transform::TransformPoint:
// world position + world rotation * (lossy scale * local).
#include "platform/engine/Transform.h"

namespace lotus {

struct WorldMatrix {
  Vector3 axisX{1, 0, 0};
  Vector3 axisY{0, 1, 0};
  Vector3 axisZ{0, 0, 1};
  Vector3 origin;

  static WorldMatrix Of(const Transform& t) {
    const Quaternion r = t.rotation();
    const Vector3 s = t.lossyScale();
    return {r * Vector3(s.x, 0, 0), r * Vector3(0, s.y, 0), r * Vector3(0, 0, s.z), t.position()};
  }
  Vector3 Point(const Vector3& p) const { return origin + axisX * p.x + axisY * p.y + axisZ * p.z; }
};

}  // namespace lotus

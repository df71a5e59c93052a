#pragma once
// A UI object's world position, rotation and lossy scale from one walk up its parents, composed by
// the formulas Transform uses (so the results are the same floats). Transform's own world values
// walk the chain again at every level, which deep UI trees read far too often to afford.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class Transform;

// Exactly the identity: rotating by it changes nothing, so UI trees, which mostly do not turn, skip it.
inline bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

struct RectPose {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  Vector3 scale{1, 1, 1};

  Vector3 Rotate(const Vector3& v) const { return IsIdentity(rotation) ? v : rotation * v; }
  Vector3 TransformPoint(const Vector3& local) const { return position + Rotate(Scale(scale, local)); }
  // A zero scale axis maps to 0, as Transform::InverseTransformPoint does.
  Vector3 InverseTransformPoint(const Vector3& world) const;
};

RectPose RectPoseOf(const Transform& transform);

}  // namespace lotus

#pragma once
// An object's world position, rotation and lossy scale from one walk up its parents, with the
// rotation also as its three axes. Composed as Transform composes its world values, in float and
// inline: a query over a thousand colliders spends most of its time here.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class SceneObject;

// The images of Right, Up and Forward under the rotation q stands for (of any non-zero length).
void RotationAxes(const Quaternion& q, Vector3 axes[3]);

struct WorldPose {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  Vector3 scale{1, 1, 1};
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // of `rotation`

  Vector3 Rotate(const Vector3& v) const { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; }
  Vector3 TransformPoint(const Vector3& local) const { return position + Rotate(Scale(scale, local)); }
};

WorldPose WorldPoseOf(const SceneObject& object);

// What one query remembers of the last parent it composed, so that colliders that share a parent
// (hundreds of balloons under their manager) walk up from it once, not once each. Only for the length
// of one query, during which no transform changes.
struct ParentPoseCache {
  const SceneObject* parent = nullptr;
  WorldPose pose;
};
// With `withAxes` false the object's own axes are left as they were made (a sphere around the
// object's origin needs only its position and scale).
WorldPose WorldPoseOf(const SceneObject& object, ParentPoseCache& cache, bool withAxes = true);

}  // namespace lotus

/*
 * Builds an object's world pose from the root down: a root's local values are its world values,
 * and each child is composed onto its parent's finished pose. The cached form composes the parent
 * chain only when the parent differs from the one last seen, so siblings queried in a row share
 * one walk.
 */
#include "platform/physics/WorldPose.h"

#include "platform/engine/SceneObject.h"

namespace lotus {
namespace {

// Applies b first, then a, so the parent's rotation goes on the left. The product is not
// normalised.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

WorldPose Local(const Transform& t, bool withAxes = true) {
  WorldPose p;
  p.position = t.localPosition();
  p.rotation = t.localRotation();
  p.scale = t.localScale();
  if (withAxes) RotationAxes(p.rotation, p.axes);
  return p;
}

}  // namespace

// Scaled by 2 / |q|², so a quaternion that drifted from unit length still gives unit axes; a zero
// one gives non-numbers, which the shape's check reports.
void RotationAxes(const Quaternion& q, Vector3 axes[3]) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // For q = (0, 0, 1, 1), s is 2 / 2 = 1 and axes[0] becomes (0, 1, 0), a quarter turn about z.
  const float s = 2 / (x * x + y * y + z * z + w * w);
  axes[0] = {1 - s * (y * y + z * z), s * (x * y + w * z), s * (x * z - w * y)};
  axes[1] = {s * (x * y - w * z), 1 - s * (x * x + z * z), s * (y * z + w * x)};
  axes[2] = {s * (x * z + w * y), s * (y * z - w * x), 1 - s * (x * x + y * y)};
}

namespace {
WorldPose Compose(const WorldPose& parent, const Transform& t, bool withAxes = true) {
  WorldPose p;
  p.position = parent.TransformPoint(t.localPosition());
  p.rotation = Multiply(parent.rotation, t.localRotation());
  p.scale = Scale(parent.scale, t.localScale());
  if (withAxes) RotationAxes(p.rotation, p.axes);
  return p;
}
}  // namespace

WorldPose WorldPoseOf(const SceneObject& object) {
  const Transform& t = object.transform();
  if (object.parent() == nullptr) return Local(t);
  return Compose(WorldPoseOf(*object.parent()), t);
}

WorldPose WorldPoseOf(const SceneObject& object, ParentPoseCache& cache, bool withAxes) {
  const SceneObject* parent = object.parent();
  if (parent == nullptr) return Local(object.transform(), withAxes);
  if (parent != cache.parent) {
    // Made with axes whatever `withAxes` says, because Compose turns the child's position by the
    // parent's axes.
    cache.pose = WorldPoseOf(*parent);
    cache.parent = parent;
  }
  return Compose(cache.pose, object.transform(), withAxes);
}

}  // namespace lotus

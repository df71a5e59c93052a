#pragma once
// A transform's local-to-world mapping as three scaled axes and an origin, computed once per draw so
// vertices do not walk the parent chain one by one. Same composition as Transform::TransformPoint:
// world position + world rotation * (lossy scale * local).
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace lotus {

struct WorldMatrix {
  Vector3 axisX{1, 0, 0};
  Vector3 axisY{0, 1, 0};
  Vector3 axisZ{0, 0, 1};
  Vector3 origin;

  static WorldMatrix Of(const Transform& t) {
    const Pose pose = PoseOf(t);
    const Quaternion& r = pose.rotation;
    const Vector3& s = pose.scale;
    return {r * Vector3(s.x, 0, 0), r * Vector3(0, s.y, 0), r * Vector3(0, 0, s.z), pose.position};
  }
  Vector3 Point(const Vector3& p) const { return origin + axisX * p.x + axisY * p.y + axisZ * p.z; }

 private:
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // Transform::position() walks the chain once per level and rotation() and lossyScale() once each;
  // this walks it once, with the same operations in the same order, so the bits are the same.
  static Pose PoseOf(const Transform& t) {
    const SceneObject* parent = t.gameObject().parent();
    if (parent == nullptr) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Pose p = PoseOf(parent->transform());
    return {p.position + p.rotation * Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            Scale(p.scale, t.localScale())};
  }
};

}  // namespace lotus

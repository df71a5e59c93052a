/*
 * Collects a Transform's ancestors from the object up, then folds them from the root down into one
 * position, rotation and scale.
 */
#include "platform/ui/RectPose.h"

#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace lotus {

// Undoes TransformPoint in reverse order. With position x 10, no rotation and scale x 2, a world x
// of 14 gives (14 - 10) / 2 = 2.
Vector3 RectPose::InverseTransformPoint(const Vector3& world) const {
  const Vector3 offset = world - position;
  const Vector3 unrotated = IsIdentity(rotation) ? offset : Inverse(rotation) * offset;
  auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
  return {safeDiv(unrotated.x, scale.x), safeDiv(unrotated.y, scale.y), safeDiv(unrotated.z, scale.z)};
}

RectPose RectPoseOf(const Transform& transform) {
  // UI trees are shallow; deeper chains still work, through the heap.
  constexpr int kInline = 16;
  const Transform* inlineChain[kInline];
  std::vector<const Transform*> heapChain;
  int n = 0;
  for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
    if (n < kInline) inlineChain[n] = t;
    else {
      // Happens once, at the seventeenth Transform, so that the heap chain holds everything from
      // index 0.
      if (heapChain.empty()) heapChain.assign(inlineChain, inlineChain + kInline);
      heapChain.push_back(t);
    }
    ++n;
  }
  const Transform* const* chain = heapChain.empty() ? inlineChain : heapChain.data();
  const Transform& root = *chain[n - 1];
  RectPose pose{root.localPosition(), root.localRotation(), root.localScale()};
  for (int i = n - 2; i >= 0; --i) {
    const Transform& t = *chain[i];
    // Position goes first: it needs the parent's rotation and scale, which the next two steps
    // replace with the child's.
    pose.position = pose.TransformPoint(t.localPosition());
    if (!IsIdentity(t.localRotation())) pose.rotation = pose.rotation * t.localRotation();
    pose.scale = Scale(pose.scale, t.localScale());
  }
  return pose;
}

}  // namespace lotus

#pragma once
// Moves its object by the AR camera pose each frame, while the session tracks. The pose is in the
// session's frame, so the object (the AR camera) sits below the ARSessionOrigin and takes it as its
// local transform. Kinds of driver replace how a pose is applied (SetLocalTransform).
#include <cstdint>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

// Which parts of a pose the framework delivered.
enum class PoseDataFlags : std::uint32_t { NoData = 0, Position = 1, Rotation = 2 };

inline PoseDataFlags operator|(PoseDataFlags a, PoseDataFlags b) {
  return static_cast<PoseDataFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

class ARPoseDriver : public Behaviour<ARPoseDriver> {
 public:
  void Update() override;

  // Applies one pose; by default the pose becomes the object's local position and rotation.
  virtual void SetLocalTransform(const Vector3& newPosition, const Quaternion& newRotation, PoseDataFlags poseFlags);
};

}  // namespace lotus

#pragma once
// A joint of a monk model that his clips move: the float property `property` of the first Animator on
// this object or above it turns this object about `axis` by that many degrees from its rest rotation
// (Turn), or moves it along `axis` by that many units from its rest position (Shift). So one Animator
// on the monk animates his arms, head and body through named values ("armL", "bow", "bob").
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class ShamiJoint : public Behaviour<ShamiJoint> {
 public:
  enum class Kind { Turn, Shift };

  std::string property;
  Kind kind = Kind::Turn;
  Vector3 axis{1, 0, 0};

  void Start() override;

 private:
  void Apply(float value);
  Vector3 restPosition_;
  Quaternion restRotation_ = Quaternion::Identity();
};

}  // namespace lotus

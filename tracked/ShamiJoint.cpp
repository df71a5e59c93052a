/*
 * Start binds Apply to an animator property, and Apply sets the pose from the stored rest pose
 * rather than adding to the last one: values of 30 and then 10 leave a turn of 10 degrees.
 */
#include "tracked/ShamiJoint.h"

#include <cmath>

#include "platform/animation/Animator.h"

namespace lotus {

void ShamiJoint::Start() {
  // Read before binding, since Apply builds on it.
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
  Animator* animator = gameObject().GetComponentInParent<Animator>();
  if (animator == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": no Animator here or above; the joint stays at rest"));
    return;
  }
  animator->BindProperty(property, *this, [this](float value) { Apply(value); });
}

void ShamiJoint::Apply(float value) {
  if (!std::isfinite(value)) return;
  if (kind == Kind::Turn) transform().SetLocalRotation(restRotation_ * Quaternion::AngleAxis(value, axis));
  else transform().SetLocalPosition(restPosition_ + axis * value);
}

}  // namespace lotus

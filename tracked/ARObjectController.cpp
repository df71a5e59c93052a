/*
 * Drives a monk and a scroll that are animated together, and tells the host when the monk's
 * animation has ended. Start finds both animators, picks a starting index and plays the first
 * animation; the monk's finished signal then leads through OnAnimationFinish to a photo event at
 * the end of the frame. LootAtCamera and ResumeCamera turn the monk, using the same index that
 * StartAnim moves on.
 */
#include "tracked/ARObjectController.h"

#include <cmath>

#include "bridge/HostEvents.h"
#include "platform/animation/Animator.h"
#include "tracked/ARObjectGenerator.h"
#include "tracked/ShamiController.h"

namespace lotus {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

Animator* AnimatorAt(const SceneObject& root, std::string_view path) {
  SceneObject* o = root.FindChild(path);
  return o != nullptr ? o->GetComponent<Animator>() : nullptr;
}

}  // namespace

// Missing parts are logged and the rest carries on, since the later methods test each animator
// before using it.
void ARObjectController::Start() {
  scrollAnimator = Ref<Animator>(AnimatorAt(gameObject(), "Tracker/scroll"));
  shamiAnimator = Ref<Animator>(AnimatorAt(gameObject(), "Tracker/shami"));
  if (!scrollAnimator || !shamiAnimator)
    Log::Warning(Cat(Engine::Describe(this), ": no Animator on Tracker/scroll or Tracker/shami; those stay still"));
  // Only a starting point: StartAnim moves the index on before it plays, so the animation after
  // this one comes first.
  animIdx = RandomRange(0, kAnimationCount);
  StartAnim();
  if (auto* shami = gameObject().GetComponentInChildren<ShamiController>(true))
    shami->onAnimationFinishedDelegate.Add(*this, [this] { OnAnimationFinish(); });
  else
    Log::Warning(Cat(Engine::Describe(this), ": no monk (ShamiController) below; no photo cue is sent"));
}

void ARObjectController::OnDestroy() { ARObjectGenerator::DestroyObject(); }

void ARObjectController::StartAnim() {
  // Wraps to 0 after the last animation. With a count of 3, index 2 goes to 0, and the monk's
  // trigger is then "a0".
  animIdx = animIdx + 1 >= kAnimationCount ? 0 : animIdx + 1;
  if (Animator* scroll = scrollAnimator.Get()) scroll->SetTrigger("anim");
  if (Animator* shami = shamiAnimator.Get()) shami->SetTrigger("a" + std::to_string(animIdx));
}

// Gives degrees, with an extra turn for animation 0 alone. With p.x = 1 the arctangent is 45
// degrees, so orientation 1 adds 45 to the base and orientation 2 takes it off; 3 and 4 do the
// same with p.z, signs swapped. Other orientations keep the base.
float ARObjectController::MonkYaw(int animIdx, const Vector3& p, int orientation) {
  const float base = animIdx == 0 ? kFirstAnimationYaw : 0;
  switch (orientation) {
    case 1: return base + std::atan(p.x) * kDegreesPerRadian;
    case 2: return base - std::atan(p.x) * kDegreesPerRadian;
    case 3: return base - std::atan(p.z) * kDegreesPerRadian;
    case 4: return base + std::atan(p.z) * kDegreesPerRadian;
    default: return base;
  }
}

Transform* ARObjectController::Monk() const {
  Animator* shami = shamiAnimator.Get();
  return shami != nullptr ? &shami->transform() : nullptr;
}

void ARObjectController::LootAtCamera(int _orientation) {
  Transform* monk = Monk();
  if (monk == nullptr) return;
  // The offset is that of this object's parent; without a parent it is zero and only the base yaw
  // is left.
  const Transform* parent = transform().parent();
  const Vector3 p = parent != nullptr ? parent->localPosition() : Vector3{0, 0, 0};
  // Replaces the monk's rotation and does not add to it, so repeated calls do not build up.
  monk->SetLocalRotation(Quaternion::Euler(0, MonkYaw(animIdx, p, _orientation), 0));
}

void ARObjectController::ResumeCamera() {
  if (Transform* monk = Monk()) monk->SetLocalRotation(Quaternion::Identity());
}

void ARObjectController::OnAnimationFinish() { StartSequence(SendPhotoAtEndOfFrame()); }

Sequence ARObjectController::SendPhotoAtEndOfFrame() {
  // The event waits for the end of the frame in which the animation finished.
  co_await end_of_frame();
  HostEvents::Send(HostEvent::OnClickPhoto);
}

void ARObjectController::DeclareOperations(OperationTable& ops) {
  ops.Add("StartAnim", &ARObjectController::StartAnim);
  ops.Add("ResumeCamera", &ARObjectController::ResumeCamera);
  ops.Add("OnAnimationFinish", &ARObjectController::OnAnimationFinish);
  ops.Add("LootAtCamera", &ARObjectController::LootAtCamera);
}

}  // namespace lotus

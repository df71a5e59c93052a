#pragma once
// The AR object: a scroll and the monk on it (children "Tracker/scroll" and "Tracker/shami", each
// with its Animator). It plays their animations in a cycle of three from a random start ("anim" on the
// scroll, "a0" → "a1" → "a2" → "a0" on the monk), turns the monk towards the viewer while the object
// is on the screen, and reports each end of the monk's animation with "OnClickPhoto" at the end of
// that frame. Its object carries the collider that the on-screen drag must hit.
#include "platform/engine/Engine.h"

namespace lotus {

class Animator;

class ARObjectController : public Behaviour<ARObjectController> {
 public:
  static constexpr int kAnimationCount = 3;
  static constexpr float kFirstAnimationYaw = 5;  // degrees the monk stands turned in animation 0

  Ref<Animator> scrollAnimator;
  Ref<Animator> shamiAnimator;
  int animIdx = 0;

  void StartAnim();
  // _orientation: the device orientation the placement last saw.
  void LootAtCamera(int _orientation);
  void ResumeCamera();
  void OnAnimationFinish();

  // The monk's yaw, in degrees, for a drag offset p (the parent's local position) and an orientation.
  static float MonkYaw(int animIdx, const Vector3& p, int orientation);

  void Start() override;
  void OnDestroy() override;

  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence SendPhotoAtEndOfFrame();
  Transform* Monk() const;
};

}  // namespace lotus

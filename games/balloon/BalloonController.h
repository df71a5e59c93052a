#pragma once
// One balloon of the balloon game: it rises and sways while the game lets it move, and pops when
// tapped (squash, stretch, shrink, the pop effect), then goes back to the manager's pool.
//
// The pop is a timed sequence owned by the balloon, so a balloon that leaves play by rising out of
// reach while it pops is recycled once, never a second time when its pop ends.
#include "bridge/ParticleController.h"
#include "platform/engine/Engine.h"

namespace lotus {

class BalloonController : public Behaviour<BalloonController> {
 public:
  static constexpr float kLeaveHeight = 3.0f;  // world height above which a balloon leaves play
  static constexpr float kPopSeconds = 1.0f;   // from the tap until it goes back to the pool

  float floatSpeed = 0.0f;
  bool isSelected = false;
  bool isBomb = false;
  int score = 0;
  Ref<ParticleController> pc;
  bool isfloating = false;
  bool isPlay = true;
  float floatingValue = 0.0f;

  // The slot the balloon was placed in (degrees), kept beside its name so that a name that no longer
  // reads back cannot lose or invent a slot.
  float slotAngle = 0.0f;

  // A fresh start in play: rising speed drawn, pop effect off, turned to face away from the centre.
  void SetUp();
  // Starts popping: the scale sequence and the pop effect; after kPopSeconds it leaves play.
  void Selected();
  void SetState(bool _isPlay) { isPlay = _isPlay; }
  // Ends a pop under way (the balloon leaves play by another way).
  void CancelPop();

  void Awake() override;
  void Update() override;

  // The yaw, in degrees, that faces a point at `position` away from the centre.
  static float OutwardYaw(const Vector3& position);

 private:
  Sequence Pop();
  void SetYaw(float degrees);
};

}  // namespace lotus

#pragma once
// Sits on the guide character's model and records, through three events of the sideways "jump"
// animation, which phase of it is playing, so the character knows whether to face the target (in
// the jump) or the camera's forward (walking back).
#include "platform/engine/Engine.h"

namespace lotus {

class ARCharacterAnimationTrigger : public Behaviour<ARCharacterAnimationTrigger> {
 public:
  static constexpr int kJumpStart = 0;
  static constexpr int kInJump = 1;
  static constexpr int kWalkingBack = 2;

  int state = kJumpStart;

  void NaviJumpStart() { state = kJumpStart; }
  void NaviJump() { state = kInJump; }
  void NaviJumpWalkBack() { state = kWalkingBack; }

  static void DeclareOperations(OperationTable& ops);
};

}  // namespace lotus

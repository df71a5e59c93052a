#include "navigation/ARCharacterAnimationTrigger.h"

namespace lotus {

// The animator fires its events by these names on every component of the model's object.
void ARCharacterAnimationTrigger::DeclareOperations(OperationTable& ops) {
  ops.Add("NaviJumpStart", &ARCharacterAnimationTrigger::NaviJumpStart);
  ops.Add("NaviJump", &ARCharacterAnimationTrigger::NaviJump);
  ops.Add("NaviJumpWalkBack", &ARCharacterAnimationTrigger::NaviJumpWalkBack);
}

}  // namespace lotus

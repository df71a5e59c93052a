#pragma once
// The guide character's numbers as the dumps print them: the number, then what it means, so a reader
// of a run needs no table beside it ("4 (target behind)"). A number without a meaning stays bare.
#include <string>

namespace lotus::host {

// ARCharacterController::mState.
std::string GuideStateText(int state);
// The instruction type the guide last sent to the navigation panel.
std::string InstructionText(int type);

}  // namespace lotus::host

#pragma once
// The AR session's input component. The phone's AR input (its camera pose) reaches the scene through
// ARService and the pose driver; this component is what the scene data holds and the AR availability
// check switches on and off with the rest of the session.
#include "platform/engine/Engine.h"

namespace lotus {

class ARInputManager : public Behaviour<ARInputManager> {};

}  // namespace lotus

#pragma once
// The AR camera feed's component on the AR camera. The feed itself is the phone's; the scene data
// holds this component and the AR availability check switches it with the rest of the session.
#include "platform/engine/Engine.h"

namespace lotus {

class ARCameraManager : public Behaviour<ARCameraManager> {};

}  // namespace lotus

#pragma once
// The AR world's origin: the scene object under which the AR camera and the tracked pictures sit, so
// that poses in the session's frame become positions in the scene. It holds no state of its own; its
// object's transform is the session frame.
#include "platform/engine/Engine.h"

namespace lotus {

class ARSessionOrigin : public Behaviour<ARSessionOrigin> {};

}  // namespace lotus

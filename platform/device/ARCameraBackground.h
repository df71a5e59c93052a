#pragma once
// Draws the AR camera feed behind the 3D view. Drawing is the renderer's: until it draws the feed this
// component is only what the scene data holds and the AR availability check switches.
#include "platform/engine/Engine.h"

namespace lotus {

class ARCameraBackground : public Behaviour<ARCameraBackground> {};

}  // namespace lotus

#pragma once
// Between the gyroscope's attitude (Gyroscope.h: phone frame to world frame, both right-handed, world x
// east, y north, z up) and the rotation of a camera in the engine's left-handed axes (x east, y up,
// z north) that shows what the phone's back camera sees.
//
// The camera rotation is the attitude, turned by 180 degrees about its own forward axis, then by
// Euler (90, 180, 0) about the world axes. So the identity attitude (face up, top edge north) gives a
// camera looking straight down with its up to the north.
#include "platform/core/Quaternion.h"

namespace lotus {

Quaternion CameraRotationFromAttitude(const Quaternion& attitude);

// The exact inverse: the attitude a phone reports while its camera has this rotation.
Quaternion AttitudeFromCameraRotation(const Quaternion& cameraRotation);

}  // namespace lotus

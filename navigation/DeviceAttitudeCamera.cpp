/*
 * Switches the gyroscope on once, then overwrites the local rotation every frame, so a parent's
 * turn still adds to it.
 */
#include "navigation/DeviceAttitudeCamera.h"

#include "platform/device/CameraAttitude.h"
#include "platform/device/Gyroscope.h"

namespace lotus {

void DeviceAttitudeCamera::Start() { Gyroscope::Current().enabled = true; }

void DeviceAttitudeCamera::Update() {
  transform().SetLocalRotation(CameraRotationFromAttitude(Gyroscope::Current().attitude()));
}

}  // namespace lotus

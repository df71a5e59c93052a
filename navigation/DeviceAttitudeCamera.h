#pragma once
// Turns the navigation camera as the phone is held: the gyroscope's attitude (whose yaw the device
// keeps on the compass heading) becomes the camera's local rotation. A stand-in until the scene's AR
// camera drivers take over.
#include "platform/engine/Engine.h"

namespace lotus {

class DeviceAttitudeCamera : public Behaviour<DeviceAttitudeCamera> {
 public:
  void Start() override;
  void Update() override;
};

}  // namespace lotus

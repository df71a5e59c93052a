#pragma once
// The phone's accelerometer as components see it, in g along the phone's axes: x to the right edge of
// the screen, y to its top edge, z out of the screen (the frame of the gyroscope's attitude). At rest it
// reads the direction of gravity: (0, -1, 0) held upright in portrait, (0, 0, -1) lying face up.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class Accelerometer {
 public:
  static Accelerometer& Current();

  Vector3 acceleration() const { return acceleration_; }

  // A non-finite reading is refused with a log line.
  void SetAcceleration(const Vector3& g);

 private:
  Vector3 acceleration_{0.0f, -1.0f, 0.0f};
};

// Gravity along the phone's axes for a gyroscope attitude.
Vector3 GravityFromAttitude(const Quaternion& attitude);

}  // namespace lotus

#pragma once
// The phone's gyroscope as components see it. A component switches it on; while it is off it reads the
// identity attitude and no rotation, as a phone's does. Fed by the virtual device or the host; a feed
// while it is off is kept, so that switching it on shows the current attitude at once.
//
// The attitude is the phone's rotation vector in the sensor's right-handed frames: it turns a vector
// given in the phone's frame (x to the right edge of the screen, y to its top edge, z out of the screen
// towards the visitor) into the world frame (x east, y north, z up). The identity is the phone lying
// face up with its top edge to the north. CameraAttitude.h turns it into the engine's camera rotation.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class Gyroscope {
 public:
  static Gyroscope& Current();

  bool enabled = false;

  Quaternion attitude() const { return enabled ? attitude_ : Quaternion::Identity(); }
  // Radians per second about the phone's axes (x right edge, y top edge, z out of the screen),
  // positive counter-clockwise looking down the axis, as a phone reports it.
  Vector3 rotationRate() const { return enabled ? rotationRate_ : Vector3::Zero(); }

  // A non-finite or zero quaternion is refused with a log line; others are normalised.
  void SetAttitude(const Quaternion& attitude);
  // A non-finite rate is refused with a log line.
  void SetRotationRate(const Vector3& radiansPerSecond);

 private:
  Quaternion attitude_ = Quaternion::Identity();
  Vector3 rotationRate_ = Vector3::Zero();
};

}  // namespace lotus

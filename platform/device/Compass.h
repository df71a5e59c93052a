#pragma once
// The phone's compass as components see it. A component switches it on; while it is off it reads 0,
// as a phone's does. Fed by the virtual device or the host; a feed while it is off is kept, so that
// switching it on shows the current heading at once.
namespace lotus {

class Compass {
 public:
  static Compass& Current();

  bool enabled = false;

  // Degrees clockwise from north, in [0, 360).
  float trueHeading() const { return enabled ? trueHeading_ : 0.0f; }
  float magneticHeading() const { return enabled ? magneticHeading_ : 0.0f; }
  // Degrees of likely error, as the device reports it.
  float headingAccuracy() const { return enabled ? headingAccuracy_ : 0.0f; }

  // Headings are folded into [0, 360); a non-finite value is refused with a log line.
  void SetTrueHeading(float degrees);
  void SetMagneticHeading(float degrees);
  void SetHeadingAccuracy(float degrees);

 private:
  float trueHeading_ = 0;
  float magneticHeading_ = 0;
  float headingAccuracy_ = 0;
};

// Degrees folded into [0, 360), with the rounding that would give exactly 360 folded to 0.
float NormalizeHeading(float degrees);

}  // namespace lotus

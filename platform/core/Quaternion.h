#pragma once
// Rotations in the engine's conventions.
//
// Axes are left-handed: x right (east), y up, z forward (north). A positive angle about y turns
// clockwise seen from above (forward goes to right); a positive angle about x pitches forward
// down. Euler angles are degrees applied about z first, then x, then y:
//   Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
// (a * b) applies b first, then a.
#include "platform/core/Vector.h"

namespace lotus {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  // The rotation that turns Forward onto `forward` and keeps Up as close to `up` as it can.
  // A zero forward gives the identity; a forward parallel to up (or a zero up) falls back to the
  // shortest turn from Forward onto `forward`.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  // The shortest turn taking the direction of `from` onto that of `to`; a zero vector gives the
  // identity and opposite vectors a half turn about some axis perpendicular to `from`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  // Each angle in [0, 360). For a pitch strictly inside (-90, 90) this inverts Euler exactly (up
  // to float error); at the poles only y - z (or y + z) is defined, and z is reported as 0.
  Vector3 EulerAngles() const;

  // Unit length; a zero or non-finite quaternion becomes the identity.
  Quaternion Normalized() const;
};

// Conjugate: the inverse of a unit quaternion, which is all a rotation ever is here.
Quaternion Inverse(const Quaternion& q);
inline Quaternion Normalized(const Quaternion& q) { return q.Normalized(); }
float Dot(const Quaternion& a, const Quaternion& b);
// The angle in degrees between two orientations, in [0, 180]; orientations that compare equal
// (see ==) are 0 apart, so anything below about 0.16 degrees reads as 0.
float Angle(const Quaternion& a, const Quaternion& b);

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, const Vector3& v);
// Nearly the same orientation by the engine's measure (dot > 1 - 1e-6); q and -q, which are the
// same rotation, do not compare equal.
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

// Normalised linear blend along the shorter arc.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Constant-speed blend along the shorter arc.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Turns from `from` towards `to` by at most maxDegrees without overshooting; a negative step
// turns away.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// Compass heading of a direction in degrees, (-180, 180]: 0 is forward (north), 90 right (east).
// The height is ignored; a vertical or zero direction gives 0.
float YawOf(const Vector3& direction);
// Heading of the forward axis after the rotation.
float YawOf(const Quaternion& q);

}  // namespace lotus

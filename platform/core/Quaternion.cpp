#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace lotus {
namespace {

// Intermediate results are kept in double and rounded to float once, so a chain like
// EulerAngles(Euler(v)) loses no more than the float storage itself.
struct Q {
  double x, y, z, w;
};
struct V {
  double x, y, z;
};

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDegToRadD = kPiD / 180.0;
constexpr double kRadToDegD = 180.0 / kPiD;
// The engine treats orientations this close (by dot product) as the same.
constexpr double kSameOrientationDot = 1.0 - 1e-6;

Q ToQ(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
V ToV(const Vector3& v) { return {v.x, v.y, v.z}; }

Quaternion ToFloat(const Q& q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

double DotV(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V CrossV(const V& a, const V& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double LenV(const V& v) { return std::sqrt(DotV(v, v)); }

// A non-finite or zero quaternion carries no rotation; identity is the only safe answer.
Quaternion NormalizedToFloat(const Q& q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(n > 1e-30) || !std::isfinite(n)) return Quaternion::Identity();
  return ToFloat({q.x / n, q.y / n, q.z / n, q.w / n});
}

// Degrees folded into [0, 360) after the float rounding, which can turn -tiny + 360 into 360.
float WrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f) f = 0.0f;
  return f;
}

// Rotation matrix (columns are the images of x, y, z) to quaternion, picking the largest
// component as pivot so no division is by a small number.
Q FromBasis(const V& right, const V& up, const V& fwd) {
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = fwd.x, m12 = fwd.y, m22 = fwd.z;
  const double trace = m00 + m11 + m22;
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  }
  if (m00 >= m11 && m00 >= m22) {
    const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    return {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  }
  if (m11 >= m22) {
    const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    return {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  }
  const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
  return {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
}

Quaternion FromToUnit(const V& a, const V& b) {
  const double d = DotV(a, b);
  if (1.0 + d < 1e-12) {
    // Opposite directions: every perpendicular axis works; take one that is well defined.
    V axis = CrossV(a, {1.0, 0.0, 0.0});
    if (LenV(axis) < 1e-6) axis = CrossV(a, {0.0, 1.0, 0.0});
    const double n = LenV(axis);
    return ToFloat({axis.x / n, axis.y / n, axis.z / n, 0.0});
  }
  const V c = CrossV(a, b);
  return NormalizedToFloat({c.x, c.y, c.z, 1.0 + d});
}

Quaternion BlendNormalized(const Quaternion& a, const Quaternion& b, double t) {
  Q qa = ToQ(a), qb = ToQ(b);
  if (qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w < 0.0) qb = {-qb.x, -qb.y, -qb.z, -qb.w};
  const double u = 1.0 - t;
  return NormalizedToFloat({u * qa.x + t * qb.x, u * qa.y + t * qb.y, u * qa.z + t * qb.z, u * qa.w + t * qb.w});
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  const double hx = xDeg * kDegToRadD * 0.5, hy = yDeg * kDegToRadD * 0.5, hz = zDeg * kDegToRadD * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // Expansion of yaw * pitch * roll.
  return ToFloat({cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                  cy * cx * cz + sy * sx * sz});
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  const V a = ToV(axis);
  const double n = LenV(a);
  if (!(n > 1e-30) || !std::isfinite(n)) return Identity();
  const double half = angleDeg * kDegToRadD * 0.5;
  const double s = std::sin(half) / n;
  return ToFloat({a.x * s, a.y * s, a.z * s, std::cos(half)});
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const V f0 = ToV(forward);
  const double fl = LenV(f0);
  if (!(fl > 1e-30) || !std::isfinite(fl)) return Identity();
  const V f{f0.x / fl, f0.y / fl, f0.z / fl};
  const V u0 = ToV(up);
  V r = CrossV(u0, f);
  const double rl = LenV(r);
  const double ul = LenV(u0);
  // sin of the angle between up and forward below 1e-6 (or no up at all): no usable roll reference.
  if (!(rl > 1e-6 * ul) || !std::isfinite(rl)) return FromToUnit({0.0, 0.0, 1.0}, f);
  r = {r.x / rl, r.y / rl, r.z / rl};
  const V u = CrossV(f, r);
  return NormalizedToFloat(FromBasis(r, u, f));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const V a0 = ToV(from), b0 = ToV(to);
  const double la = LenV(a0), lb = LenV(b0);
  if (!(la > 1e-30) || !(lb > 1e-30) || !std::isfinite(la) || !std::isfinite(lb)) return Identity();
  return FromToUnit({a0.x / la, a0.y / la, a0.z / la}, {b0.x / lb, b0.y / lb, b0.z / lb});
}

Vector3 Quaternion::EulerAngles() const {
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (!(n > 1e-30) || !std::isfinite(n)) return {0.0f, 0.0f, 0.0f};
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // With half angles p, b, c of pitch, yaw, roll, the expansion of Euler gives
  //   (w + x, y - z) = (cos p + sin p) * (cos(b - c), sin(b - c))
  //   (w - x, y + z) = (cos p - sin p) * (cos(b + c), sin(b + c))
  // so the lengths give the pitch and the angles give yaw +- roll without any asin near the poles.
  const double r1 = std::hypot(qw + qx, qy - qz);
  const double r2 = std::hypot(qw - qx, qy + qz);
  const double pitch = 2.0 * std::atan2(r1 - r2, r1 + r2);
  const double diff = std::atan2(qy - qz, qw + qx);
  const double sum = std::atan2(qy + qz, qw - qx);
  double yaw, roll;
  // At a pole one of the pairs vanishes and only the other combination is defined: roll is 0.
  constexpr double kPole = 1e-6;
  if (r2 < kPole * (r1 + r2)) {
    yaw = 2.0 * diff;
    roll = 0.0;
  } else if (r1 < kPole * (r1 + r2)) {
    yaw = 2.0 * sum;
    roll = 0.0;
  } else {
    yaw = sum + diff;
    roll = sum - diff;
  }
  return {WrapDegrees(pitch * kRadToDegD), WrapDegrees(yaw * kRadToDegD), WrapDegrees(roll * kRadToDegD)};
}

Quaternion Quaternion::Normalized() const { return NormalizedToFloat(ToQ(*this)); }

Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

float Dot(const Quaternion& a, const Quaternion& b) {
  return static_cast<float>(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const double d = std::min(std::fabs(double(Dot(a, b))), 1.0);
  // Consistent with ==: orientations the engine calls equal are 0 degrees apart.
  if (d > kSameOrientationDot) return 0.0f;
  return static_cast<float>(std::acos(d) * 2.0 * kRadToDegD);
}

Quaternion operator*(const Quaternion& a0, const Quaternion& b0) {
  const Q a = ToQ(a0), b = ToQ(b0);
  return ToFloat({a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z});
}

Vector3 operator*(const Quaternion& q, const Vector3& v0) {
  const V u{q.x, q.y, q.z};
  const V v = ToV(v0);
  const double w = q.w;
  // v + 2w (u x v) + 2 u x (u x v), i.e. q v q* for a unit q.
  const V c = CrossV(u, v);
  const V t{2.0 * c.x, 2.0 * c.y, 2.0 * c.z};
  const V ut = CrossV(u, t);
  return {static_cast<float>(v.x + w * t.x + ut.x), static_cast<float>(v.y + w * t.y + ut.y),
          static_cast<float>(v.z + w * t.z + ut.z)};
}

bool operator==(const Quaternion& a, const Quaternion& b) { return double(Dot(a, b)) > kSameOrientationDot; }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) { return BlendNormalized(a, b, t); }
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return BlendNormalized(a, b, Clamp01(t)); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Q qa = ToQ(a), qb = ToQ(b);
  const double na = std::sqrt(qa.x * qa.x + qa.y * qa.y + qa.z * qa.z + qa.w * qa.w);
  const double nb = std::sqrt(qb.x * qb.x + qb.y * qb.y + qb.z * qb.z + qb.w * qb.w);
  if (!(na > 1e-30) || !(nb > 1e-30) || !std::isfinite(na) || !std::isfinite(nb)) return BlendNormalized(a, b, t);
  qa = {qa.x / na, qa.y / na, qa.z / na, qa.w / na};
  qb = {qb.x / nb, qb.y / nb, qb.z / nb, qb.w / nb};
  double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
  if (d < 0.0) {
    qb = {-qb.x, -qb.y, -qb.z, -qb.w};
    d = -d;
  }
  // Nearly parallel: sin(theta) is too small to divide by, and the arc is straight anyway.
  if (d > 1.0 - 1e-10) return BlendNormalized(ToFloat(qa), ToFloat(qb), t);
  const double theta = std::acos(std::min(d, 1.0));
  const double s = std::sin(theta);
  const double wa = std::sin((1.0 - t) * theta) / s;
  const double wb = std::sin(t * theta) / s;
  return NormalizedToFloat(
      {wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w});
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float YawOf(const Vector3& direction) {
  // atan2 of signed zeros would give +-180 for a direction that has no heading at all.
  if (direction.x == 0.0f && direction.z == 0.0f) return 0.0f;
  const float yaw = static_cast<float>(std::atan2(double(direction.x), double(direction.z)) * kRadToDegD);
  return yaw <= -180.0f ? 180.0f : yaw;
}

float YawOf(const Quaternion& q) { return YawOf(q * Vector3::Forward()); }

}  // namespace lotus

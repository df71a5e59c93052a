/*
 * Gives two-, three- and four-component float vectors the same arithmetic, as plain values with no
 * shared state. The compound assignments are members that change the vector in place, and the
 * binary operators are built on them by working on a copy of one operand. Lerp passes t through
 * Clamp01 and then uses LerpUnclamped, and the MoveTowards overloads share one template, so a
 * change to either rule is made in one place per type or for all three.
 */
#pragma once
// Float vectors in the engine's axes: x right (east), y up, z forward (north).
// Arithmetic stays in float, evaluated in source order, so results are the same on every build.
#include <cmath>

#include "platform/core/Mathf.h"

namespace lotus {

// Below this length a vector has no usable direction and normalising gives zero.
inline constexpr float kVectorNormalizeEpsilon = 1e-5f;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  // Matches Vector3::Forward, not Vector3::Up, when the vector came from XZ, because XZ stores the
  // ground z in y.
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }

  // Avoids the square root, so it suits comparing lengths, provided the other side is squared too.
  // A component beyond about 1.8e19 squares past the float range and the result is infinite.
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector2 Normalized() const {
    const float m = Magnitude();
    // Written as "greater than" so that a NaN length fails the test and gives zero as well. For
    // (3, 4) the length is 5 and the result (0.6, 0.8).
    if (m > kVectorNormalizeEpsilon) return {x / m, y / m};
    return Zero();
  }

  Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Callers must allow for a zero result as well as a unit one. Ray normalises its direction
  // through this, so a ray built from a zero direction keeps it, and GetPoint then stays at the
  // origin for every finite distance.
  Vector3 Normalized() const {
    const float m = Magnitude();
    if (m > kVectorNormalizeEpsilon) return {x / m, y / m, z / m};
    return Zero();
  }

  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Divides each component instead of multiplying by 1 / s, which would round twice and could
  // change the last bits of results. A zero s is not checked here, so the caller has to rule it
  // out.
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

// All four components default to zero, unlike Quaternion, whose w starts at 1.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // w counts like the other components, so normalising divides by the four-component length and
  // not by w.
  float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector4 Normalized() const {
    const float m = Magnitude();
    if (m > kVectorNormalizeEpsilon) return {x / m, y / m, z / m, w / m};
    return Zero();
  }

  Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
};

// --- Vector2 ---
inline Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
// a is taken by value, so the in-place subtraction changes only the copy and the caller's operand
// stays as it was.
inline Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
inline Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return a *= s; }
inline Vector2 operator*(float s, Vector2 a) { return a *= s; }
inline Vector2 operator/(Vector2 a, float s) { return a /= s; }
// Exact comparison with no tolerance, unlike the one for Quaternion: results reached by different
// arithmetic may differ in the last bit and compare unequal, and a vector holding NaN is not equal
// even to itself.
inline bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

inline float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
inline float Magnitude(const Vector2& v) { return v.Magnitude(); }
inline float SqrMagnitude(const Vector2& v) { return v.SqrMagnitude(); }
inline float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
// Multiplies component by component; operator* is kept for scalars, so the two products cannot be
// confused.
inline Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// t outside 0 to 1 extrapolates: from 2 to 6 with t = 1.5 gives 8. At t = 1 rounding can leave the
// result slightly off b, so don't test for arrival with ==.
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// --- Vector3 ---
inline Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
inline Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return a *= s; }
inline Vector3 operator*(float s, Vector3 a) { return a *= s; }
inline Vector3 operator/(Vector3 a, float s) { return a /= s; }
inline bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The usual formula; in these left-handed axes it gives Cross(Right, Up) == Forward.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  // Order matters, as swapping the arguments flips the sign: Cross(Up, Forward) is Right and
  // Cross(Forward, Up) is Left. Parallel vectors give zero, up to rounding.
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Magnitude(const Vector3& v) { return v.Magnitude(); }
inline float SqrMagnitude(const Vector3& v) { return v.SqrMagnitude(); }
inline float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// --- Vector4 ---
inline Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
inline Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
inline Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(Vector4 a, float s) { return a *= s; }
inline Vector4 operator*(float s, Vector4 a) { return a *= s; }
inline Vector4 operator/(Vector4 a, float s) { return a /= s; }
inline bool operator==(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

inline float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Magnitude(const Vector4& v) { return v.Magnitude(); }
inline float SqrMagnitude(const Vector4& v) { return v.SqrMagnitude(); }
inline float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
inline Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
inline Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

namespace detail {
template <typename V>
inline V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta) {
  const V toTarget = target - current;
  const float sqrDist = toTarget.SqrMagnitude();
  // The zero test comes first because a negative delta skips the second test and would otherwise
  // divide by a zero distance. The sign test is needed because squaring drops the sign: a delta of
  // -5 at distance 3 would pass 9 <= 25 and jump to the target. Returning target itself makes
  // repeated steps end exactly on it.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  const float dist = std::sqrt(sqrDist);
  // Dividing first gives the unit direction, which the delta then scales: from (0, 0) towards (3,
  // 4) with delta 2, the distance is 5 and the result (1.2, 1.6); with delta -2 it is (-1.2,
  // -1.6).
  return current + toTarget / dist * maxDistanceDelta;
}
}  // namespace detail

// Moves at most maxDistanceDelta along the straight line and never overshoots the target;
// a negative delta moves away from it.
inline Vector2 MoveTowards(const Vector2& c, const Vector2& t, float d) { return detail::MoveTowardsImpl(c, t, d); }
inline Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) { return detail::MoveTowardsImpl(c, t, d); }
inline Vector4 MoveTowards(const Vector4& c, const Vector4& t, float d) { return detail::MoveTowardsImpl(c, t, d); }

// Ground-plane conversions: a 2-D point (x, y) becomes (x, y, 0); XZ drops the height.
inline constexpr Vector3 ToVector3(const Vector2& v) { return {v.x, v.y, 0.0f}; }
// Does not undo ToVector3, which puts y into the height: (1, 2) becomes (1, 2, 0), and XZ of that
// is (1, 0).
inline constexpr Vector2 XZ(const Vector3& v) { return {v.x, v.z}; }

}  // namespace lotus

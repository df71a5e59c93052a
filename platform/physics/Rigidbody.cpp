/*
 * Moves one 3D body per fixed step. AddForce, MovePosition and MoveRotation only store requests;
 * Step applies a stored pose first, then integrates velocity and spin unless the body is
 * kinematic, and clears the stored forces last.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/physics/Finite.h"
#include "platform/physics/PhysicsWorld.h"

namespace lotus {

void Rigidbody::Awake() { PhysicsWorld::Of(engine()).Add(*this); }

// Mass is a public field that can change at any time, so it is checked at each use; the field
// itself is left as it is.
float Rigidbody::UsableMass() {
  if (std::isfinite(mass) && mass > 0) return mass;
  badMass_.Write(LogLevel::Warning, Cat(Engine::Describe(this), ": mass ", mass, " is not above 0; 1 is used"));
  return 1.0f;
}

// A result of 0 or more keeps the divisor 1 + drag × dt at 1 or above, so drag can never divide by
// zero or speed a body up.
float Rigidbody::UsableDrag(float value, const char* name) {
  if (std::isfinite(value) && value >= 0) return value;
  badDrag_.Write(LogLevel::Warning,
                 Cat(Engine::Describe(this), ": ", name, " ", value, " is not 0 or more; 0 is used"));
  return 0.0f;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!IsFinite(force)) {
    Log::Warning(Cat(Engine::Describe(this), ": AddForce with a force that is not a number; ignored"));
    return;
  }
  switch (mode) {
    // Accelerations are later multiplied by dt, velocity changes are added whole. With mass 2 and
    // dt 0.02, a Force of 10 adds 0.1 to the velocity, an Impulse of 10 adds 5.
    case ForceMode::Force: pendingAcceleration_ += force / UsableMass(); break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: pendingVelocityChange_ += force / UsableMass(); break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
  }
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!IsFinite(position)) {
    Log::Warning(Cat(Engine::Describe(this), ": MovePosition to a point that is not a number; ignored"));
    return;
  }
  // A second call before the next step replaces the first target; the two do not add up.
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!IsFinite(rotation)) {
    Log::Warning(Cat(Engine::Describe(this), ": MoveRotation to a rotation that is not a number; ignored"));
    return;
  }
  moveRotation_ = rotation.Normalized();
  hasMoveRotation_ = true;
}

void Rigidbody::Step(float dt, const Vector3& gravity) {
  Transform& t = transform();
  if (hasMovePosition_) t.SetPosition(movePosition_);
  if (hasMoveRotation_) t.SetRotation(moveRotation_);
  hasMovePosition_ = hasMoveRotation_ = false;
  if (!isKinematic) {
    Integrate(dt, gravity);
    Spin(dt);
  }
  // Cleared for kinematic bodies too, so forces given meanwhile do not burst out when isKinematic
  // is switched off.
  pendingAcceleration_ = pendingVelocityChange_ = Vector3::Zero();
}

void Rigidbody::Integrate(float dt, const Vector3& gravity) {
  Vector3 acceleration = pendingAcceleration_;
  if (useGravity) acceleration += gravity;
  // Dividing, unlike multiplying by 1 - drag × dt, cannot reverse the motion however large the
  // drag is. A velocity of 10 with drag 1, dt 0.02 and no forces becomes 10 / 1.02, about 9.8.
  Vector3 v = (velocity + pendingVelocityChange_ + acceleration * dt) / (1.0f + UsableDrag(drag, "drag") * dt);
  if (!IsFinite(v)) {
    badMotion_.Write(LogLevel::Warning,
                     Cat(Engine::Describe(this), ": its velocity is not a number; the body is stopped"));
    velocity = Vector3::Zero();
    return;
  }
  velocity = v;
  Transform& t = transform();
  t.SetPosition(t.position() + velocity * dt);
}

void Rigidbody::Spin(float dt) {
  Vector3 w = angularVelocity / (1.0f + UsableDrag(angularDrag, "angularDrag") * dt);
  if (!IsFinite(w)) {
    badMotion_.Write(LogLevel::Warning,
                     Cat(Engine::Describe(this), ": its angular velocity is not a number; the spin is stopped"));
    angularVelocity = Vector3::Zero();
    return;
  }
  angularVelocity = w;
  const float speed = w.Magnitude();
  // Too slow to give a reliable axis from w / speed; angularVelocity is kept but the object is not
  // turned.
  if (speed <= kVectorNormalizeEpsilon) return;
  Transform& t = transform();
  t.SetRotation((Quaternion::AngleAxis(speed * dt * kRad2Deg, w / speed) * t.rotation()).Normalized());
}

}  // namespace lotus

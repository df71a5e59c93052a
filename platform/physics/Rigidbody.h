#pragma once
// A 3D body: moves its object under gravity, forces and its velocity in each fixed step
// (semi-implicit Euler: the velocity is updated first, then the position with the new velocity).
// There is no collision response; trigger contacts are the only interaction (see TouchingPairs.h).
//
// Forces are collected and applied at the next fixed step, so `velocity` changes there and not
// when AddForce returns. A kinematic body ignores gravity, forces and velocity and moves only by
// MovePosition / MoveRotation (also applied at the next step). A disabled body, or one on an
// inactive object, is not simulated and does not count for trigger contacts.
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/OneTimeLog.h"

namespace lotus {

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  float mass = 1;  // above 0; otherwise 1 is used, with a log line
  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second about each world axis
  float drag = 0;           // each step the velocity is divided by 1 + drag × dt
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;

  // A force that is not a number is refused with a log line.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Awake() override;

  // One fixed step of this body; run by the physics world.
  void Step(float dt, const Vector3& gravity);

 private:
  float UsableMass();
  float UsableDrag(float value, const char* name);
  void Integrate(float dt, const Vector3& gravity);
  void Spin(float dt);

  Vector3 pendingAcceleration_;
  Vector3 pendingVelocityChange_;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  OneTimeLog badMass_, badDrag_, badMotion_;
};

}  // namespace lotus

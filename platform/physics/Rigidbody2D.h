#pragma once
// A 2D body: moves its object in the x/y plane (z is kept) in each fixed step, semi-implicit Euler
// as in 3D. Forces are collected and applied at the next step.
//
// Body types: a dynamic body feels gravity (scaled by gravityScale), forces and drag; a kinematic
// body moves by its velocity alone (as 2D kinematic bodies do in the engine whose scenes we run,
// unlike 3D ones); a static body does not move and counts as no body for trigger contacts.
// MovePosition works for all three, at the next step.
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/OneTimeLog.h"

namespace lotus {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Behaviour<Rigidbody2D> {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1;  // above 0; otherwise 1 is used, with a log line
  float gravityScale = 1;
  float drag = 0;  // each step the velocity is divided by 1 + drag × dt
  float angularDrag = 0.05f;
  Vector2 velocity;
  float angularVelocity = 0;  // degrees per second about z

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void SetKinematic(bool kinematic) { bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

  // A force that is not a number is refused with a log line.
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void MovePosition(const Vector2& position);

  void Awake() override;

  // One fixed step of this body; run by the 2D physics world.
  void Step(float dt, const Vector2& gravity);

 private:
  float UsableMass();
  float UsableDrag(float value, const char* name);
  void Integrate(float dt, const Vector2& gravity);

  Vector2 pendingAcceleration_;
  Vector2 pendingVelocityChange_;
  Vector2 movePosition_;
  bool hasMovePosition_ = false;
  OneTimeLog badMass_, badDrag_, badMotion_;
};

}  // namespace lotus

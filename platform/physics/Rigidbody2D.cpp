/*
 * Moves one 2D body per fixed step by writing x and y of its transform and turning it about z.
 * Requests are stored until Step, which applies a pending position, integrates unless the body is
 * static, then drops the collected forces.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>

#include "platform/physics/Finite.h"
#include "platform/physics/PhysicsWorld2D.h"

namespace lotus {

void Rigidbody2D::Awake() { PhysicsWorld2D::Of(engine()).Add(*this); }

float Rigidbody2D::UsableMass() {
  if (std::isfinite(mass) && mass > 0) return mass;
  badMass_.Write(LogLevel::Warning, Cat(Engine::Describe(this), ": mass ", mass, " is not above 0; 1 is used"));
  return 1.0f;
}

float Rigidbody2D::UsableDrag(float value, const char* name) {
  if (std::isfinite(value) && value >= 0) return value;
  badDrag_.Write(LogLevel::Warning,
                 Cat(Engine::Describe(this), ": ", name, " ", value, " is not 0 or more; 0 is used"));
  return 0.0f;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  if (!IsFinite(force)) {
    Log::Warning(Cat(Engine::Describe(this), ": AddForce with a force that is not a number; ignored"));
    return;
  }
  if (mode == ForceMode2D::Impulse) pendingVelocityChange_ += force / UsableMass();
  else pendingAcceleration_ += force / UsableMass();
}

void Rigidbody2D::MovePosition(const Vector2& position) {
  if (!IsFinite(position)) {
    Log::Warning(Cat(Engine::Describe(this), ": MovePosition to a point that is not a number; ignored"));
    return;
  }
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody2D::Step(float dt, const Vector2& gravity) {
  Transform& t = transform();
  if (hasMovePosition_) {
    // Read before the move so that the object's depth survives it.
    const Vector3 p = t.position();
    t.SetPosition({movePosition_.x, movePosition_.y, p.z});
    hasMovePosition_ = false;
  }
  if (bodyType != RigidbodyType2D::Static) Integrate(dt, gravity);
  // Cleared for every body type, so forces given to a kinematic or static body are lost, not saved
  // for a later change of type.
  pendingAcceleration_ = pendingVelocityChange_ = Vector2::Zero();
}

void Rigidbody2D::Integrate(float dt, const Vector2& gravity) {
  Vector2 v = velocity;
  float w = angularVelocity;
  // Kinematic bodies skip this block and carry their velocity on unchanged. For a dynamic body at
  // rest with gravity -9.81, gravityScale 2, dt 0.02 and no drag, v.y becomes -0.3924.
  if (bodyType == RigidbodyType2D::Dynamic) {
    const Vector2 acceleration = pendingAcceleration_ + gravity * gravityScale;
    v = (v + pendingVelocityChange_ + acceleration * dt) / (1.0f + UsableDrag(drag, "drag") * dt);
    w = w / (1.0f + UsableDrag(angularDrag, "angularDrag") * dt);
  }
  // Linear and angular speed are judged together: if either is not finite, both are zeroed and the
  // object stays where it is for this step.
  if (!IsFinite(v) || !std::isfinite(w)) {
    badMotion_.Write(LogLevel::Warning,
                     Cat(Engine::Describe(this), ": its velocity is not a number; the body is stopped"));
    velocity = Vector2::Zero();
    angularVelocity = 0;
    return;
  }
  velocity = v;
  angularVelocity = w;
  Transform& t = transform();
  const Vector3 p = t.position();
  t.SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  // The speed is already in degrees, so it needs no conversion as in the 3D body. The test for
  // zero spares bodies that do not spin a rotation write.
  if (angularVelocity != 0)
    t.SetRotation(Quaternion::AngleAxis(angularVelocity * dt, Vector3::Forward()) * t.rotation());
}

}  // namespace lotus

/*
 * Derives world position, rotation and scale by recursing through the owner's parents until an
 * object without one, whose local values are its world values. Writes go the other way: a world
 * value is first brought into the parent's frame, then stored in the local fields. Moving, turning
 * and aiming are built on those reads and writes, while hierarchy calls pass through to the scene
 * object.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace lotus {

Vector3 Transform::position() const {
  const SceneObject* parent = owner_->parent();
  if (parent == nullptr) return localPosition_;
  return parent->transform().TransformPoint(localPosition_);
}

Quaternion Transform::rotation() const {
  const SceneObject* parent = owner_->parent();
  if (parent == nullptr) return localRotation_;
  return parent->transform().rotation() * localRotation_;
}

Vector3 Transform::lossyScale() const {
  const SceneObject* parent = owner_->parent();
  if (parent == nullptr) return localScale_;
  // The rotation between parent and child is left out, so under a rotated, unevenly scaled parent
  // this is an approximation.
  return Scale(parent->transform().lossyScale(), localScale_);
}

void Transform::SetPosition(const Vector3& world) {
  const SceneObject* parent = owner_->parent();
  localPosition_ = parent == nullptr ? world : parent->transform().InverseTransformPoint(world);
}

void Transform::SetRotation(const Quaternion& world) {
  const SceneObject* parent = owner_->parent();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent == nullptr ? world : Inverse(parent->transform().rotation()) * world;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  // Scale, rotate, then move: with scale 2, no rotation and position (5, 0, 0), local (1, 0, 0)
  // becomes (7, 0, 0).
  return position() + rotation() * Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 scale = lossyScale();
  Vector3 unrotated = Inverse(rotation()) * (world - position());
  // An axis scaled to zero has no inverse; its coordinate becomes 0 instead of infinity or NaN.
  auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
  return {safeDiv(unrotated.x, scale.x), safeDiv(unrotated.y, scale.y), safeDiv(unrotated.z, scale.z)};
}

void Transform::Translate(const Vector3& delta, Space space) {
  if (space == Space::World) SetPosition(position() + delta);
  else SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; on the left, about the world's.
  if (space == Space::Self) localRotation_ = localRotation_ * q;
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) localRotation_ = localRotation_ * Quaternion::AngleAxis(degrees, axis);
  else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  Vector3 direction = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays.
  if (SqrMagnitude(direction) < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p == nullptr ? nullptr : &p->transform();
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform& Transform::GetChild(int index) const {
  return owner_->children().at(static_cast<std::size_t>(index))->transform();
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* found = owner_->FindChild(path);
  return found == nullptr ? nullptr : &found->transform();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent == nullptr ? nullptr : &parent->gameObject(), worldPositionStays);
}

}  // namespace lotus

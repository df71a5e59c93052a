#pragma once
// Position, rotation and scale of a scene object relative to its parent, and their world values.
// World values are derived on demand from the parent chain, so they are never stale.
#include <string_view>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class SceneObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& gameObject() const { return *owner_; }

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(const Vector3& world);
  void SetRotation(const Quaternion& world);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Inverse(rotation()) * world; }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

  // Hierarchy (forwarded to the scene object, which owns the tree).
  Transform* parent() const;
  int childCount() const;
  Transform& GetChild(int index) const;
  // A child path such as "ARBrowserCanvas/LineNode"; inactive children are found too.
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* parent, bool worldPositionStays = true);

 private:
  SceneObject* owner_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_{1, 1, 1};
};

}  // namespace lotus

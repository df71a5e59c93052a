/*
 * Models the scene as a tree of objects linked by plain pointers, each holding its components by
 * unique_ptr. AddComponent builds a component and hands it to Attach together with the hooks its
 * type defines. The lookup templates then search those lists by dynamic_cast, on the object
 * itself, down its subtree or up through its parents, and pass over components marked as
 * destroyed. Changes of the active flag or the parent are reported to the engine.
 */
#pragma once
// Scene objects: a name, an active flag, a transform, children and components.
// The engine owns every scene object; user code creates them through the engine and keeps Ref<>s.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"

namespace lotus {

using SceneId = int;
inline constexpr SceneId kPersistentScene = 0;  // objects kept across scene loads

class SceneObject : public EngineObject {
 public:
  explicit SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}
  SceneObject(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // A label that scene data gives objects ("MainCamera" marks the main camera).
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* root();
  // Child path below this object, parts separated by '/'; inactive objects are found too.
  SceneObject* FindChild(std::string_view path) const;
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  SceneId scene() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Includes components already marked as destroyed, so a caller that walks the list must check
  // IsDestroying itself.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  Component* Attach(std::unique_ptr<Component> component, std::uint32_t hooks);

  std::string name_;
  std::string tag_ = "Untagged";
  // Initialised before parent_ and children_, which are declared later, so the Transform
  // constructor must not read them through the object it receives.
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  // The unique_ptr keeps a component at one address when the vector grows, so raw pointers survive
  // a later attach, but iterators may not.
  std::vector<std::unique_ptr<Component>> components_;
  SceneId scene_ = kPersistentScene;  // meaningful on roots only
  int layer_ = 0;
  bool activeSelf_ = true;
  // Differs from activeSelf_ when an ancestor is inactive: the child then has activeSelf_ true and
  // this false. SetActive writes just activeSelf_ and leaves this to the engine.
  bool activeInHierarchy_ = true;
};

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Behaviour<Self>");
  // The component's constructor runs before Attach, while its engine pointer is still null, so it
  // must not call engine().
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  Attach(std::move(component), T::DefinedHooks());
  return raw;
}

// The cast also matches base classes, so asking for a base type returns the first live component
// derived from it.
template <typename T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->IsDestroying())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->IsDestroying())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Depth first, starting with this object. The active check repeats at every level, so an inactive
// child hides its whole subtree unless includeInactive is set.
template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (SceneObject* child : children_)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (SceneObject* child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

// Starts at this object, so its own component wins over a parent's; inactive objects are searched
// too.
template <typename T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace lotus

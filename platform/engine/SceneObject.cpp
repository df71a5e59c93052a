/*
 * Changes and walks the scene tree. SetActive and SetParent update the object first and notify the
 * engine last, so the engine sees the new state, and a call that changes nothing returns without
 * notifying. The other methods follow parent and child links and leave the tree as it is.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace lotus {

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine().OnActiveChanged(*this);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return o;
}

SceneId SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return o->scene_;
}

// With "A/B" the first pass steps to A and leaves "B"; the second steps to B and empties the path.
// Each level settles on its first live match, without going back to a later sibling of the same
// name. An empty path returns this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    std::size_t cut = path.find('/');
    std::string_view part = path.substr(0, cut);
    const SceneObject* next = nullptr;
    for (const SceneObject* child : at->children_)
      if (!child->IsDestroying() && child->name_ == part) {
        next = child;
        break;
      }
    if (next == nullptr) return nullptr;
    at = next;
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (SceneObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) {
      Log::Error(Cat("cannot make \"", name_, "\" a child of its own descendant \"", parent->name_, "\""));
      return;
    }
  Vector3 worldPosition = transform_.position();
  Quaternion worldRotation = transform_.rotation();
  // Read before unlinking: scene() climbs to the root, and a detached object becomes its own root,
  // whose scene_ may be out of date.
  SceneId scene = this->scene();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  else scene_ = scene;
  if (worldPositionStays) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
  }
  engine().OnParentChanged(*this);
}

int SceneObject::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace lotus

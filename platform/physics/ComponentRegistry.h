#pragma once
// The components of one kind that a physics world knows, held by handle: a destroyed one reads as
// null and is dropped at the next Compact, so nothing here can reach freed memory.
#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

// Takes part in physics: not being destroyed, enabled, on an active object.
inline bool IsLive(const Component& c) {
  return !c.IsDestroying() && c.enabled() && c.gameObject().activeInHierarchy();
}

template <typename T>
class ComponentRegistry {
 public:
  // Dead handles are dropped before the list would grow, so it stays within twice the live count
  // even when no step runs.
  void Add(T& component) {
    if (items_.size() == items_.capacity()) Compact();
    items_.emplace_back(&component);
  }
  void Compact() {
    std::erase_if(items_, [](const Ref<T>& r) { return r.Get() == nullptr; });
  }
  std::size_t size() const { return items_.size(); }

  // Index loop: a visit that adds a member appends to the list without invalidating the walk.
  template <typename F>
  void ForEachLive(F&& visit) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i].Get(); t != nullptr && IsLive(*t)) visit(*t);
  }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace lotus

#pragma once
// What scene objects and components share: a slot in their engine's registry.
#include <cstdint>

#include "platform/engine/Ref.h"

namespace lotus {

class EngineObject {
 public:
  EngineObject() = default;
  // A copy (a template clone) gets its own slot from the engine; it never shares the original's.
  EngineObject(const EngineObject&) {}
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() = default;

  Engine& engine() const { return *engine_; }
  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  // Marked by Destroy; freed at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroying_ = false;

  template <typename T>
  friend class Ref;
};

template <typename T>
Ref<T>::Ref(T* object) {
  if (object == nullptr) return;
  const EngineObject* base = object;
  engine_ = base->engine_;
  slot_ = base->slot_;
  generation_ = base->generation_;
}

}  // namespace lotus

#pragma once
// Generation-checked handles to engine objects (scene objects and components).
//
// A handle names a slot of its engine's registry and the generation that slot had when the handle was
// made; freeing an object bumps its slot's generation, so every handle to it reads as null from then on.
// Handles are what components keep across frames; raw pointers are only for the current call.
#include <cstdint>
#include <type_traits>

namespace lotus {

class Engine;
class EngineObject;

namespace detail {
// While a template is being cloned, handle copies that point into the original tree are redirected
// to the corresponding object of the copy (see Engine::Instantiate).
struct RefRemap {
  virtual bool Lookup(std::uint32_t slot, std::uint32_t generation, std::uint32_t& newSlot,
                      std::uint32_t& newGeneration) const = 0;
 protected:
  ~RefRemap() = default;
};
inline thread_local const RefRemap* tRefRemap = nullptr;

EngineObject* Resolve(const Engine* engine, std::uint32_t slot, std::uint32_t generation);
}  // namespace detail

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* object);  // defined in EngineObject.h
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : engine_(other.engine_), slot_(other.slot_), generation_(other.generation_) {
    Remap();
  }

  Ref(const Ref& other) : engine_(other.engine_), slot_(other.slot_), generation_(other.generation_) { Remap(); }
  Ref& operator=(const Ref& other) {
    engine_ = other.engine_;
    slot_ = other.slot_;
    generation_ = other.generation_;
    Remap();
    return *this;
  }

  T* Get() const {
    if (engine_ == nullptr) return nullptr;
    return static_cast<T*>(detail::Resolve(engine_, slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Same target, whether or not it is still alive.
  bool operator==(const Ref& other) const {
    return engine_ == other.engine_ && slot_ == other.slot_ && generation_ == other.generation_;
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  // The handle as an integer, for the C interface: slot in the high half, generation in the low half.
  std::uint64_t Id() const { return (static_cast<std::uint64_t>(slot_) << 32) | generation_; }

 private:
  template <typename U>
  friend class Ref;
  void Remap() {
    if (detail::tRefRemap != nullptr && engine_ != nullptr) [[unlikely]]
      detail::tRefRemap->Lookup(slot_, generation_, slot_, generation_);
  }

  const Engine* engine_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace lotus

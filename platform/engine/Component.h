#pragma once
// Components: the behaviour attached to scene objects, with the engine's hooks.
//
// A component type derives from Behaviour<Self> (or Behaviour<Self, SomeBase>), which gives it cloning
// for templates and lets the engine see at compile time which hooks the type defines, so a component
// without a per-frame hook costs nothing per frame. Hooks must be public.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Operations.h"
#include "platform/engine/Sequence.h"

namespace lotus {

class SceneObject;
class Transform;
class Collider;
class Collider2D;

enum Hook : std::uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookUpdate = 1u << 3,
  kHookFixedUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookOnPostRender = 1u << 6,
  kHookOnApplicationFocus = 1u << 7,
  kHookOnDisable = 1u << 8,
  kHookOnDestroy = 1u << 9,
  kHookTrigger = 1u << 10,    // any of the 3D trigger contact hooks
  kHookTrigger2D = 1u << 11,  // any of the 2D trigger contact hooks
};

using SequenceId = std::uint64_t;

class Component : public EngineObject {
 public:
  Component() = default;
  Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Hooks, run by the engine in its frame order (see Engine.h).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnPostRender() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger contacts, reported by the physics after each fixed step.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnTriggerEnter2D(Collider2D& other) {}
  virtual void OnTriggerStay2D(Collider2D& other) {}
  virtual void OnTriggerExit2D(Collider2D& other) {}

  // Timed sequences owned by this component. The first part of the sequence runs before this
  // returns. They end with the component and when its object becomes inactive.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();

  // Calls owned by this component; they survive deactivation and end with the component or
  // CancelInvoke. A rate of 0 calls once.
  void Invoke(std::function<void()> call, float delay);
  void InvokeRepeating(std::function<void()> call, float delay, float rate);
  void CancelInvoke();

  // The named operations that hosts and scene data may call on this component.
  virtual const OperationTable& operations() const = 0;
  // The named reference fields that tools may read ("Component.field").
  virtual const FieldTable& fields() const = 0;
  bool CallOperation(const std::string& name, const std::string& argument);

  virtual std::unique_ptr<Component> Clone() const = 0;
  std::uint32_t hooks() const { return hooks_; }

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Until Start runs: queued as a candidate, or parked while not awake, disabled or inactive (then only
  // a change of those puts it back). The order is its place in attach order, which Start follows.
  enum class StartQueue : std::uint8_t { None, Candidate, Parked };
  StartQueue startQueue_ = StartQueue::None;
  std::uint64_t startOrder_ = 0;
  // Timed sequences of this owner still in the engine's list (cancelled ones until they are swept), so
  // that deactivating an object whose components own none does not search every sequence.
  std::uint32_t sequenceCount_ = 0;
};

template <typename Self, typename Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;

  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }

  const OperationTable& operations() const override { return OperationsOf<Self>(); }
  const FieldTable& fields() const override { return FieldsOf<Self>(); }

  // A hook counts as defined when &Self::Hook no longer names Component's own member.
  static constexpr std::uint32_t DefinedHooks() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&Self::Awake), void (Component::*)()>) mask |= kHookAwake;
    if constexpr (!std::is_same_v<decltype(&Self::OnEnable), void (Component::*)()>) mask |= kHookOnEnable;
    if constexpr (!std::is_same_v<decltype(&Self::Start), void (Component::*)()>) mask |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&Self::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::OnPostRender), void (Component::*)()>) mask |= kHookOnPostRender;
    if constexpr (!std::is_same_v<decltype(&Self::OnApplicationFocus), void (Component::*)(bool)>)
      mask |= kHookOnApplicationFocus;
    if constexpr (!std::is_same_v<decltype(&Self::OnDisable), void (Component::*)()>) mask |= kHookOnDisable;
    if constexpr (!std::is_same_v<decltype(&Self::OnDestroy), void (Component::*)()>) mask |= kHookOnDestroy;
    using Contact = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&Self::OnTriggerEnter), Contact> ||
                  !std::is_same_v<decltype(&Self::OnTriggerStay), Contact> ||
                  !std::is_same_v<decltype(&Self::OnTriggerExit), Contact>)
      mask |= kHookTrigger;
    using Contact2D = void (Component::*)(Collider2D&);
    if constexpr (!std::is_same_v<decltype(&Self::OnTriggerEnter2D), Contact2D> ||
                  !std::is_same_v<decltype(&Self::OnTriggerStay2D), Contact2D> ||
                  !std::is_same_v<decltype(&Self::OnTriggerExit2D), Contact2D>)
      mask |= kHookTrigger2D;
    return mask;
  }
};

}  // namespace lotus

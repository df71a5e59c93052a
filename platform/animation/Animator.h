#pragma once
// The component that plays an animator controller on its scene object.
//
// Each frame (Phase::Animation, see Engine.h) an active and enabled Animator advances its state's
// time by deltaTime × speed, takes at most one transition (a trigger is consumed by the transition
// that uses it), writes the clip's keyed properties and then fires the events passed this frame, in
// time order, by calling the operation they name on every component of its object.
//
// A state entered by Play, or the default state on the first frame, is entered at the start of the
// Animator's next frame step and gets that frame's time; a state reached by a transition is entered
// at the end of the step and starts counting on the next frame. Events at time 0 fire on entry.
//
// Like a game engine's animator, it goes back to the default state and parameter values when it is
// disabled or its object deactivated, unless keepStateOnDisable is set. A template's copy shares the
// controller data and starts from scratch: no parameter, state or binding is copied.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/WarnOnce.h"
#include "platform/animation/ResetOnCopy.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Animator : public Behaviour<Animator> {
 public:
  SharedAnimatorController controller;
  float speed = 1.0f;  // a negative or non-finite speed is logged and played as 0
  bool keepStateOnDisable = false;

  // Parameters by name. An unknown name, or one of another kind, is logged once per name and
  // changes nothing; a getter then returns false / 0.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // Every trigger name set since the last call, in order (the latest kTriggerLogLimit), for tools
  // that show what scene code asked of the animator; the log is emptied.
  static constexpr std::size_t kTriggerLogLimit = 256;
  std::vector<std::string> TakeTriggerLog();

  // Empty without a controller or states.
  const std::string& currentStateName() const;
  // Time in the current state as a fraction of its clip: 0.5 half-way, 2.25 a quarter into the third
  // cycle; a non-looping clip keeps counting past 1.
  float normalizedTime() const;
  // Restarts at the named state; see the header comment for when it is entered.
  void Play(std::string_view state);

  // The value a clip last wrote to a named float property; nothing before any clip keyed it.
  std::optional<float> animatedFloat(std::string_view property) const;
  // Calls `set` with each value the clip writes to the property, as long as `owner` lives.
  void BindProperty(std::string property, Component& owner, std::function<void(float)> set);

  void Awake() override;
  void OnDisable() override;
  // One frame step; AnimatorSystem runs it for every active and enabled Animator.
  void Step(float deltaTime);

 private:
  struct Playback {
    SharedAnimatorController bound;  // the controller the values below belong to
    std::vector<AnimatorValue> values;
    int state = -1;
    double elapsed = 0;  // seconds in the state
    bool enterPending = false;
    std::vector<std::pair<std::string, float>> floats;
  };
  struct Binding {
    std::string property;
    Ref<Component> owner;
    std::function<void(float)> set;
  };
  using EventList = std::vector<const AnimationEvent*>;

  void EnsureBound() const;
  AnimatorValue* Value(std::string_view name, AnimatorParameterKind kind) const;
  float EffectiveSpeed();
  const ResolvedTransition* FindTransition(const AnimatorController& c, double fromNorm, double toNorm) const;
  void Enter(const AnimatorController& c, int state, EventList& events);
  void ApplyCurves(const AnimationClip& clip);
  void WriteFloat(const std::string& property, float value);
  static void Fire(const Ref<Animator>& self, const EventList& events);

  mutable ResetOnCopy<Playback> playback_;
  mutable ResetOnCopy<WarnOnce> warnings_;
  ResetOnCopy<std::vector<Binding>> bindings_;
  ResetOnCopy<std::vector<std::string>> triggerLog_;
};

}  // namespace lotus

/*
 * Advances the current state of a shared controller and turns the result into transform writes,
 * named float values, binding calls and operation calls. The changing data sits in one Playback
 * record; EnsureBound rebuilds it when the assigned controller is no longer the one it was made
 * from, so it has to run before parameters or state are read. Step finishes its own bookkeeping
 * first, gathering events and binding calls into local lists, and runs user code last, because
 * that code may change the bindings, swap the controller or destroy the component.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/AnimatorSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

namespace {

// Holds its own copy of the function and value: a setter may add bindings or destroy the Animator,
// and either could invalidate a reference into the binding list.
struct BindingCall {
  Ref<Component> owner;
  std::function<void(float)> set;
  float value;
};

std::string_view Article(AnimatorParameterKind kind) { return kind == AnimatorParameterKind::Int ? "an " : "a "; }

// Runs user code only: nothing of the Animator is touched, since a call may destroy it.
void RunBindings(std::vector<BindingCall>& calls) {
  for (BindingCall& call : calls) {
    // Looked up right before the call, since an earlier setter in the same list may have destroyed
    // this owner.
    Component* owner = call.owner.Get();
    if (owner == nullptr || owner->IsDestroying()) continue;
    Engine::Guard("animated property binding", owner, [&] { call.set(call.value); });
  }
}

}  // namespace

// ---------------------------------------------------------------- parameters

void Animator::EnsureBound() const {
  // Const getters bind too, which is why playback_ is mutable. The comparison is by pointer, so
  // assigning a different controller discards parameter values, state, elapsed time and animated
  // floats together.
  Playback& pb = *playback_;
  if (pb.bound == controller) return;
  pb = Playback{};
  pb.bound = controller;
  if (!controller) return;
  // Values are stored in parameter order, so an index from FindParameter also addresses this
  // vector.
  for (const AnimatorParameter& p : controller->parameters()) pb.values.push_back(p.initial);
  pb.state = controller->defaultState();
  pb.enterPending = pb.state >= 0;
}

// Returns the slot that the getters and setters work on, or null after a refusal. The pointer
// leads into the values vector and holds only until EnsureBound rebuilds it, so use it at once and
// do not store it.
AnimatorValue* Animator::Value(std::string_view name, AnimatorParameterKind kind) const {
  EnsureBound();
  Playback& pb = *playback_;
  auto refuse = [&](const std::string& line) -> AnimatorValue* {
    warnings_->Warn(Cat("parameter:", name), line);
    return nullptr;
  };
  if (!pb.bound) return refuse(Cat(Engine::Describe(this), " has no controller; parameter \"", name, "\" ignored"));
  const int p = pb.bound->FindParameter(name);
  if (p < 0) return refuse(Cat(Engine::Describe(this), ": the controller has no parameter \"", name, "\"; ignored"));
  const AnimatorParameterKind actual = pb.bound->parameters()[static_cast<std::size_t>(p)].kind;
  if (actual != kind)
    return refuse(Cat(Engine::Describe(this), ": parameter \"", name, "\" is ", Article(actual), KindName(actual),
                      ", not ", Article(kind), KindName(kind), "; ignored"));
  return &pb.values[static_cast<std::size_t>(p)];
}

void Animator::SetBool(std::string_view name, bool value) {
  if (AnimatorValue* v = Value(name, AnimatorParameterKind::Bool)) v->flag = value;
}
bool Animator::GetBool(std::string_view name) const {
  const AnimatorValue* v = Value(name, AnimatorParameterKind::Bool);
  return v != nullptr && v->flag;
}
void Animator::SetTrigger(std::string_view name) {
  // The name is recorded before the lookup, so the log also shows triggers that the controller
  // does not have.
  if (triggerLog_->size() >= kTriggerLogLimit) triggerLog_->erase(triggerLog_->begin());
  triggerLog_->emplace_back(name);
  if (AnimatorValue* v = Value(name, AnimatorParameterKind::Trigger)) v->flag = true;
}

std::vector<std::string> Animator::TakeTriggerLog() { return std::exchange(*triggerLog_, {}); }
void Animator::ResetTrigger(std::string_view name) {
  if (AnimatorValue* v = Value(name, AnimatorParameterKind::Trigger)) v->flag = false;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (AnimatorValue* v = Value(name, AnimatorParameterKind::Int)) v->integer = value;
}
int Animator::GetInteger(std::string_view name) const {
  const AnimatorValue* v = Value(name, AnimatorParameterKind::Int);
  return v != nullptr ? v->integer : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (AnimatorValue* v = Value(name, AnimatorParameterKind::Float)) v->number = value;
}
float Animator::GetFloat(std::string_view name) const {
  const AnimatorValue* v = Value(name, AnimatorParameterKind::Float);
  return v != nullptr ? v->number : 0.0f;
}

// ---------------------------------------------------------------- state

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  EnsureBound();
  const Playback& pb = *playback_;
  if (!pb.bound || pb.state < 0) return kNone;
  return pb.bound->states()[static_cast<std::size_t>(pb.state)].name;
}

float Animator::normalizedTime() const {
  EnsureBound();
  const Playback& pb = *playback_;
  if (!pb.bound || pb.state < 0) return 0.0f;
  return static_cast<float>(pb.bound->states()[static_cast<std::size_t>(pb.state)].clip.NormalizedTime(pb.elapsed));
}

void Animator::Play(std::string_view state) {
  EnsureBound();
  Playback& pb = *playback_;
  const int index = pb.bound ? pb.bound->FindState(state) : -1;
  if (index < 0) {
    warnings_->Warn(Cat("state:", state), Cat(Engine::Describe(this), ": no state \"", state, "\" to play"));
    return;
  }
  // Only the bookkeeping changes here; entry events and curve values wait for the next Step.
  // Playing the current state again restarts it from 0.
  pb.state = index;
  pb.elapsed = 0;
  pb.enterPending = true;
}

std::optional<float> Animator::animatedFloat(std::string_view property) const {
  for (const auto& [name, value] : playback_->floats)
    if (name == property) return value;
  return std::nullopt;
}

void Animator::BindProperty(std::string property, Component& owner, std::function<void(float)> set) {
  // Bindings add up: a second one for the same property does not replace the first. They live
  // outside Playback, so disabling the component or changing its controller leaves them in place.
  bindings_->push_back({std::move(property), Ref<Component>(&owner), std::move(set)});
}

// ---------------------------------------------------------------- life

void Animator::Awake() {
  // AnimatorSystem's constructor reads Engine::Current(), so this object's engine is put in scope
  // before the service is requested.
  EngineScope scope(engine());
  engine().Service<AnimatorSystem>().Register(*this);
}

void Animator::OnDisable() {
  // This clears the bound controller as well, so the next EnsureBound sees a mismatch and reloads
  // the defaults.
  if (!keepStateOnDisable) playback_.value = Playback{};
}

// ---------------------------------------------------------------- frame step

float Animator::EffectiveSpeed() {
  if (std::isfinite(speed) && speed >= 0.0f) return speed;
  warnings_->Warn("speed", Cat(Engine::Describe(this), ": speed ", speed, " cannot be played; using 0"));
  // At speed 0 the step still runs: no time passes, but transitions are tested and curves are
  // written.
  return 0.0f;
}

// Needs a valid current state. The result points into the controller, which must outlive its use.
// The two times are the ends of this step measured in clip lengths.
const ResolvedTransition* Animator::FindTransition(const AnimatorController& c, double fromNorm,
                                                   double toNorm) const {
  const Playback& pb = *playback_;
  const bool loops = c.states()[static_cast<std::size_t>(pb.state)].clip.Loops();
  auto ready = [&](const ResolvedTransition& t) {
    return (!t.hasExitTime || t.ExitTimeReached(fromNorm, toNorm, loops)) && t.ConditionsHold(pb.values);
  };
  // Without the self check, an any-state transition whose conditions stay true would re-enter its
  // target on each step. Transitions that a state lists to itself are not filtered this way.
  for (const ResolvedTransition& t : c.anyStateTransitions())
    if ((t.to != pb.state || t.canTransitionToSelf) && ready(t)) return &t;
  for (const ResolvedTransition& t : c.transitionsFrom(pb.state))
    if (ready(t)) return &t;
  return nullptr;
}

void Animator::Enter(const AnimatorController& c, int state, EventList& events) {
  Playback& pb = *playback_;
  pb.state = state;
  // Time beyond the exit point is not carried over: leaving a 1 s clip at 1.2 s starts the new
  // state at 0, not at 0.2.
  pb.elapsed = 0;
  pb.enterPending = false;
  c.states()[static_cast<std::size_t>(state)].clip.CollectEntryEvents(events);
}

void Animator::WriteFloat(const std::string& property, float value) {
  // A value stays after its state is left, until another clip writes the same property or the
  // playback is reset.
  for (auto& [name, v] : playback_->floats)
    if (name == property) {
      v = value;
      return;
    }
  playback_->floats.emplace_back(property, value);
}

void Animator::ApplyCurves(const AnimationClip& clip) {
  const bool keysTransform = !clip.localPosition.empty() || !clip.localScale.empty() || !clip.localEulerAngles.empty();
  if (!keysTransform && clip.floats.empty()) return;
  const float t = clip.SampleTime(playback_->elapsed);
  Transform& tr = transform();
  // Evaluate reads the first key unchecked, hence the empty tests. A property without keys keeps
  // the value it had.
  if (!clip.localPosition.empty()) tr.SetLocalPosition(clip.localPosition.Evaluate(t));
  if (!clip.localScale.empty()) tr.SetLocalScale(clip.localScale.Evaluate(t));
  if (!clip.localEulerAngles.empty()) tr.SetLocalEulerAngles(clip.localEulerAngles.Evaluate(t));
  for (const FloatPropertyCurve& f : clip.floats)
    if (!f.curve.empty()) WriteFloat(f.property, f.curve.Evaluate(t));
}

void Animator::Fire(const Ref<Animator>& self, const EventList& events) {
  for (const AnimationEvent* e : events) {
    // Checked again for each event, so a handler that disables or destroys the Animator stops the
    // remaining ones.
    Animator* me = self.Get();
    if (me == nullptr || !me->isActiveAndEnabled()) return;
    // A handler may add, remove or destroy components: call through handles taken beforehand.
    std::vector<Ref<Component>> receivers;
    // The list is rebuilt per event: a component added to the object by a handler misses the
    // current event but can receive later ones.
    for (const auto& c : me->gameObject().components())
      if (!c->IsDestroying()) receivers.emplace_back(c.get());
    bool handled = false;
    for (const Ref<Component>& r : receivers) {
      Component* c = r.Get();
      if (c != nullptr && !c->IsDestroying() && c->CallOperation(e->operation, e->argument)) handled = true;
    }
    if (Animator* again = self.Get(); !handled && again != nullptr)
      again->warnings_->Warn(Cat("event:", e->operation), Cat(Engine::Describe(again), ": no component has operation ",
                                                              e->operation, " for an animation event"));
  }
}

void Animator::Step(float deltaTime) {
  EnsureBound();
  Playback& pb = *playback_;
  const SharedAnimatorController keep = pb.bound;  // the events below point into it
  if (!keep || pb.state < 0) {
    warnings_->Warn("controller", Cat(Engine::Describe(this), " has no controller or no states; nothing plays"));
    return;
  }
  const AnimatorController& c = *keep;
  EventList events;
  // Elapsed time is 0 whenever an entry is pending. The events at 0 are taken here, and the
  // crossing search below starts just above 0, so they are not taken twice.
  if (pb.enterPending) {
    pb.enterPending = false;
    c.states()[static_cast<std::size_t>(pb.state)].clip.CollectEntryEvents(events);
  }
  const AnimationClip* clip = &c.states()[static_cast<std::size_t>(pb.state)].clip;
  const double from = pb.elapsed;
  pb.elapsed += static_cast<double>(deltaTime) * EffectiveSpeed();
  // Collected before transitions are tried, so events passed in a state still fire when this step
  // leaves it. A looping 1 s clip at speed 2 with a 0.1 s frame goes from 0.9 to 1.1 and yields an
  // event at 0.95, then one at 0.05 of the next cycle.
  clip->CollectCrossedEvents(from, pb.elapsed, events);
  if (const ResolvedTransition* t = FindTransition(c, clip->NormalizedTime(from), clip->NormalizedTime(pb.elapsed))) {
    // Clears only the triggers that the chosen transition tests; others stay set for later steps.
    for (const ResolvedCondition& cond : t->conditions)
      if (cond.kind == AnimatorParameterKind::Trigger) pb.values[static_cast<std::size_t>(cond.parameter)].flag = false;
    Enter(c, t->to, events);
    // The curves applied below are then those of the new state at time 0, not the last pose of the
    // old one.
    clip = &c.states()[static_cast<std::size_t>(pb.state)].clip;
  }
  ApplyCurves(*clip);

  std::vector<BindingCall> calls;
  if (!bindings_->empty() && !clip->floats.empty()) {
    std::erase_if(*bindings_, [](const Binding& b) { return b.owner.Get() == nullptr; });
    // Dereferencing the optional is valid because ApplyCurves has just written a value for each
    // non-empty float curve of this clip.
    for (const Binding& b : *bindings_)
      for (const FloatPropertyCurve& f : clip->floats)
        if (f.property == b.property && !f.curve.empty()) calls.push_back({b.owner, b.set, *animatedFloat(b.property)});
  }
  // From here on user code runs, which may destroy this Animator: only the handle is used.
  const Ref<Animator> self(this);
  // Setters run before events, so the operations see the new values. If a setter destroys the
  // Animator, Fire finds an empty handle and returns.
  RunBindings(calls);
  if (!events.empty()) Fire(self, events);
}

}  // namespace lotus

/*
 * Forwards a component's calls to its engine, passing the component itself as the owner of its
 * sequences and delayed calls; the enabled flag and the lookup of named operations are handled
 * here.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed when the engine is told; on a component not attached to an object,
  // only the flag changes.
  if (object_ != nullptr) engine().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ != nullptr && object_->activeInHierarchy() && !IsDestroying();
}

SequenceId Component::StartSequence(Sequence sequence) { return engine().StartSequence(*this, std::move(sequence)); }
void Component::StopSequence(SequenceId id) { engine().StopSequence(*this, id); }
void Component::StopAllSequences() { engine().StopAllSequences(*this); }

void Component::Invoke(std::function<void()> call, float delay) { engine().AddInvoke(*this, std::move(call), delay, 0); }
void Component::InvokeRepeating(std::function<void()> call, float delay, float rate) {
  engine().AddInvoke(*this, std::move(call), delay, rate);
}
void Component::CancelInvoke() { engine().CancelInvokes(*this); }

bool Component::CallOperation(const std::string& name, const std::string& argument) {
  const auto* op = operations().Find(name);
  if (op == nullptr) return false;
  // The true below says only that the name was found; the outcome of the guarded call is not
  // reported.
  Engine::Guard(name, this, [&] { (*op)(*this, argument); });
  return true;
}

}  // namespace lotus

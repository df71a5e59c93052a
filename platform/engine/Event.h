#pragma once
// Events with owned subscriptions: a listener belongs to a component and is dropped once that
// component is gone, so an event never calls into a destroyed object. Scene-data bindings (a button's
// click naming an operation of a component) are listeners of the same kind.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace lotus {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // A listener without an owner lives as long as the event (or until RemoveAll).
  void Add(Listener listener) { entries_.push_back({Ref<Component>(), false, std::move(listener), {}}); }
  void Add(Component& owner, Listener listener) {
    entries_.push_back({Ref<Component>(&owner), true, std::move(listener), {}});
  }
  // A scene-data binding: calls the named operation of `target` with a fixed argument text.
  void AddBinding(Component& target, std::string operation, std::string argument = {}) {
    entries_.push_back({Ref<Component>(&target), true, {}, {std::move(operation), std::move(argument)}});
  }
  void RemoveOwner(const Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owned && e.owner.Get() == &owner; });
  }
  void RemoveAll() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

  // Calls every listener whose owner is still alive, in the order they were added. Listeners added
  // during the call wait for the next one. A listener that throws is logged; the others still run.
  void Invoke(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    std::vector<Entry> snapshot = entries_;
    for (Entry& e : snapshot) {
      Component* owner = e.owner.Get();
      if (e.owned && (owner == nullptr || owner->IsDestroying())) continue;
      if (e.listener) {
        Engine::Guard("event listener", owner, [&] { e.listener(args...); });
      } else if (owner != nullptr && !owner->CallOperation(e.binding.first, e.binding.second)) {
        Log::Warning(Cat("binding: ", Engine::Describe(owner), " has no operation ", e.binding.first));
      }
    }
  }

 private:
  struct Entry {
    Ref<Component> owner;
    bool owned = false;
    Listener listener;
    std::pair<std::string, std::string> binding;
  };
  std::vector<Entry> entries_;
};

}  // namespace lotus

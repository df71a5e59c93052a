#pragma once
// The trigger contacts of one world (3D or 2D): which pairs of colliders touch, and the Enter, Stay
// and Exit calls as that changes.
//
// Who is called: on each side, every component of the collider's object whose hooks() has the
// world's trigger bit, with the other collider as argument, whether or not that component is
// enabled (as in the engine whose scenes we run). A side whose collider was just disabled, or whose
// object was just deactivated, still hears its Exit. A side whose collider or object is being
// destroyed is never called; the other side still gets its Exit, with the dying collider as
// argument, which is still in memory: the engine frees it only at the end of the frame, and the
// world ends its contacts before that (the collider's OnDisable, or the next step, which no longer
// sees it).
//
// Handlers may destroy, deactivate, disable or add anything: each call re-reads its handles first,
// and a pair that a handler ended gets no later Enter or Stay in the same step.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {

template <typename C>
struct ContactPair {
  C* a;
  C* b;
};

template <typename C>
struct ContactHooks {
  using Call = void (Component::*)(C&);
  std::uint32_t bit;
  Call enter, stay, exit;
  const char* enterName;
  const char* stayName;
  const char* exitName;
};

template <typename C>
class TriggerContacts {
 public:
  explicit TriggerContacts(ContactHooks<C> hooks) : hooks_(hooks) {}

  // The pairs touching now (any order, repeats allowed) replace the last step's: Exit for pairs
  // gone, then Enter or Stay for each present pair, side a then side b.
  void Update(const std::vector<ContactPair<C>>& touching);
  // The collider leaves every contact it has, with Exit calls for the sides that had entered.
  void End(C& collider);
  std::size_t size() const { return contacts_.size(); }

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  // Each side is told Exit only after it was told Enter: a handler of side a may end the pair
  // before side b hears of it.
  struct Contact {
    Ref<C> a, b;
    Key key;
    bool enteredA = false, enteredB = false;
  };
  using Call = typename ContactHooks<C>::Call;

  static Contact Make(C* x, C* y);
  Contact* Find(const Key& key);
  void Touch(const Key& key);
  void Exit(const Contact& contact);
  void Deliver(Call call, const char* what, const Ref<C>& self, const Ref<C>& other);

  ContactHooks<C> hooks_;
  std::vector<Contact> contacts_;  // sorted by key
};

template <typename C>
typename TriggerContacts<C>::Contact TriggerContacts<C>::Make(C* x, C* y) {
  Ref<C> a(x), b(y);
  if (b.Id() < a.Id()) std::swap(a, b);
  return {a, b, {a.Id(), b.Id()}};
}

template <typename C>
typename TriggerContacts<C>::Contact* TriggerContacts<C>::Find(const Key& key) {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                             [](const Contact& c, const Key& k) { return c.key < k; });
  return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

template <typename C>
void TriggerContacts<C>::Update(const std::vector<ContactPair<C>>& touching) {
  std::vector<Contact> now;
  now.reserve(touching.size());
  for (const ContactPair<C>& p : touching) now.push_back(Make(p.a, p.b));
  auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
  std::sort(now.begin(), now.end(), byKey);
  now.erase(std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
            now.end());

  std::vector<Contact> ended;
  std::size_t i = 0;
  for (Contact& c : now) {
    for (; i < contacts_.size() && contacts_[i].key < c.key; ++i) ended.push_back(contacts_[i]);
    if (i < contacts_.size() && contacts_[i].key == c.key) {
      c.enteredA = contacts_[i].enteredA;
      c.enteredB = contacts_[i].enteredB;
      ++i;
    }
  }
  for (; i < contacts_.size(); ++i) ended.push_back(contacts_[i]);
  std::vector<Key> present;
  for (const Contact& c : now) present.push_back(c.key);
  contacts_ = std::move(now);

  for (const Contact& c : ended) Exit(c);
  for (const Key& key : present) Touch(key);
}

template <typename C>
void TriggerContacts<C>::Touch(const Key& key) {
  for (int side = 0; side < 2; ++side) {
    Contact* c = Find(key);
    if (c == nullptr) return;  // a handler ended the pair
    bool& entered = side == 0 ? c->enteredA : c->enteredB;
    const bool first = !entered;
    entered = true;
    const Ref<C> self = side == 0 ? c->a : c->b;
    const Ref<C> other = side == 0 ? c->b : c->a;
    if (first) Deliver(hooks_.enter, hooks_.enterName, self, other);
    else Deliver(hooks_.stay, hooks_.stayName, self, other);
  }
}

template <typename C>
void TriggerContacts<C>::Exit(const Contact& contact) {
  if (contact.enteredA) Deliver(hooks_.exit, hooks_.exitName, contact.a, contact.b);
  if (contact.enteredB) Deliver(hooks_.exit, hooks_.exitName, contact.b, contact.a);
}

template <typename C>
void TriggerContacts<C>::End(C& collider) {
  const std::uint64_t id = Ref<C>(&collider).Id();
  auto involved = [id](const Contact& c) { return c.key.first == id || c.key.second == id; };
  std::vector<Contact> ended;
  for (const Contact& c : contacts_)
    if (involved(c)) ended.push_back(c);
  if (ended.empty()) return;
  std::erase_if(contacts_, involved);
  for (const Contact& c : ended) Exit(c);
}

template <typename C>
void TriggerContacts<C>::Deliver(Call call, const char* what, const Ref<C>& self, const Ref<C>& other) {
  const C* s = self.Get();
  if (s == nullptr || s->IsDestroying() || s->gameObject().IsDestroying()) return;
  std::vector<Ref<Component>> targets;
  for (const auto& component : s->gameObject().components())
    if ((component->hooks() & hooks_.bit) != 0 && !component->IsDestroying()) targets.emplace_back(component.get());
  for (const Ref<Component>& target : targets) {
    Component* c = target.Get();
    C* o = other.Get();
    if (c == nullptr || o == nullptr || c->IsDestroying()) continue;
    Engine::Guard(what, c, [&] { (c->*call)(*o); });
  }
}

}  // namespace lotus

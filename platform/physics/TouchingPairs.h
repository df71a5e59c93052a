#pragma once
// Which pairs of colliders of one world can have trigger contacts, and which of those touch.
//
// The rule (the usual engine one): a pair takes part when at least one of the two is a trigger and
// at least one has a body (a Rigidbody, or a Rigidbody2D that is not static, on its object or an
// ancestor). Two colliders of the same body never touch each other. Layers do not filter contacts.
//
// Colliders with neither a trigger nor a body ("plain": labels, ground planes) can only meet a
// collider that is both, so their shapes are placed only when such a collider exists; otherwise a
// scene with a thousand plain labels costs one pass over the list per step.
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoundsOverlap.h"
#include "platform/physics/TriggerContacts.h"

namespace lotus {

template <typename C, typename Shape>
struct ContactCandidate {
  C* collider;
  Shape shape;
  Bounds bounds;
  bool trigger;
  const SceneObject* body;  // the object that carries its body; null without one
};

// The nearest object, from `object` up, that is in `bodies`.
inline const SceneObject* BodyCarrier(const SceneObject& object, const std::vector<const SceneObject*>& bodies) {
  for (const SceneObject* o = &object; o != nullptr; o = o->parent())
    for (const SceneObject* b : bodies)
      if (b == o) return o;
  return nullptr;
}

template <typename C, typename Shape, typename Overlap>
void AddIfTouching(const ContactCandidate<C, Shape>& x, const ContactCandidate<C, Shape>& y, Overlap overlaps,
                   std::vector<ContactPair<C>>& out) {
  if (!x.trigger && !y.trigger) return;
  if (x.body == nullptr && y.body == nullptr) return;
  if (x.body != nullptr && x.body == y.body) return;
  if (!BoundsOverlap(x.bounds, y.bounds) || !overlaps(x.shape, y.shape)) return;
  out.push_back({x.collider, y.collider});
}

// `reactive` holds the colliders that are a trigger or have a body; `plain` the others (only
// needed when some reactive one is both).
template <typename C, typename Shape, typename Overlap>
std::vector<ContactPair<C>> TouchingPairs(const std::vector<ContactCandidate<C, Shape>>& reactive,
                                          const std::vector<ContactCandidate<C, Shape>>& plain, Overlap overlaps) {
  std::vector<ContactPair<C>> out;
  for (std::size_t i = 0; i < reactive.size(); ++i) {
    for (std::size_t j = i + 1; j < reactive.size(); ++j) AddIfTouching(reactive[i], reactive[j], overlaps, out);
    if (reactive[i].trigger && reactive[i].body != nullptr)
      for (const auto& p : plain) AddIfTouching(reactive[i], p, overlaps, out);
  }
  return out;
}

// The touching pairs among live colliders (visited by `forEachCollider`), for the bodies' objects in
// `bodies`: the same rule in 3D and 2D, only the shapes differ.
template <typename C, typename Shape, typename ForEachCollider, typename Overlap>
std::vector<ContactPair<C>> FindTouchingPairs(const std::vector<const SceneObject*>& bodies,
                                              ForEachCollider forEachCollider, Overlap overlaps) {
  using Candidate = ContactCandidate<C, Shape>;
  if (bodies.empty()) return {};
  std::vector<Candidate> reactive, plain;
  bool anyTriggerBody = false;
  forEachCollider([&](C& c) {
    const SceneObject* body = BodyCarrier(c.gameObject(), bodies);
    Candidate entry{&c, {}, {}, c.isTrigger, body};
    if (c.isTrigger || body != nullptr) reactive.push_back(entry);
    else plain.push_back(entry);
    anyTriggerBody = anyTriggerBody || (c.isTrigger && body != nullptr);
  });
  if (!anyTriggerBody) plain.clear();
  auto place = [](std::vector<Candidate>& list) {
    std::erase_if(list, [](Candidate& e) {
      if (!e.collider->WorldShapeOf(e.shape)) return true;
      e.bounds = e.shape.bounds();
      return false;
    });
  };
  place(reactive);
  place(plain);
  return TouchingPairs(reactive, plain, overlaps);
}

}  // namespace lotus

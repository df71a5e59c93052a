#pragma once
// The 3D physics of one engine, a service (Engine::Service): the colliders and bodies that have
// woken, gravity, and the fixed step (Phase::FixedStep, after the FixedUpdate hooks) that moves the
// bodies and then reports trigger contacts.
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ComponentRegistry.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TouchingPairs.h"
#include "platform/physics/TriggerContacts.h"

namespace lotus {

class PhysicsWorld {
 public:
  // The world of that engine, made (and hooked into its frame) on first use.
  static PhysicsWorld& Of(Engine& engine);
  static PhysicsWorld& Current() { return Of(Engine::Current()); }

  PhysicsWorld();  // on the current engine; use Of
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity{0, -9.81f, 0};

  void Add(Collider& collider) { colliders_.Add(collider); }
  void Add(Rigidbody& body) { bodies_.Add(body); }
  void EndContacts(Collider& collider) { contacts_.End(collider); }
  std::size_t contactCount() const { return contacts_.size(); }

  // Calls visit(collider, shape) for each collider a query can meet: live (see IsLive), on a layer
  // in the mask, with a usable shape. Visits must not run scene code.
  template <typename F>
  void ForEachQueryable(int layerMask, F&& visit) const;

  void Step(float dt);

 private:
  std::vector<ContactPair<Collider>> FindTouching() const;

  Engine* engine_;
  int handler_ = 0;
  ComponentRegistry<Collider> colliders_;
  ComponentRegistry<Rigidbody> bodies_;
  TriggerContacts<Collider> contacts_;
};

template <typename F>
void PhysicsWorld::ForEachQueryable(int layerMask, F&& visit) const {
  ParentPoseCache cache;
  colliders_.ForEachLive([&](Collider& c) {
    if (!LayerInMask(c.gameObject().layer(), layerMask)) return;
    WorldShape shape;
    if (c.WorldShapeOf(shape, cache)) visit(c, shape);
  });
}

}  // namespace lotus

#pragma once
// The 2D physics of one engine, a service (Engine::Service) like PhysicsWorld: 2D colliders and
// bodies, 2D gravity, and its own fixed step (Phase::FixedStep) that moves the bodies and then
// reports 2D trigger contacts. 2D and 3D colliders never meet.
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ComponentRegistry.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TouchingPairs.h"
#include "platform/physics/TriggerContacts.h"

namespace lotus {

class PhysicsWorld2D {
 public:
  static PhysicsWorld2D& Of(Engine& engine);
  static PhysicsWorld2D& Current() { return Of(Engine::Current()); }

  PhysicsWorld2D();  // on the current engine; use Of
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  Vector2 gravity{0, -9.81f};

  void Add(Collider2D& collider) { colliders_.Add(collider); }
  void Add(Rigidbody2D& body) { bodies_.Add(body); }
  void EndContacts(Collider2D& collider) { contacts_.End(collider); }
  std::size_t contactCount() const { return contacts_.size(); }

  // Calls visit(collider, shape) for each live collider on a layer in the mask with a usable shape.
  // Visits must not run scene code.
  template <typename F>
  void ForEachQueryable(int layerMask, F&& visit) const;

  void Step(float dt);

 private:
  std::vector<ContactPair<Collider2D>> FindTouching() const;

  Engine* engine_;
  int handler_ = 0;
  ComponentRegistry<Collider2D> colliders_;
  ComponentRegistry<Rigidbody2D> bodies_;
  TriggerContacts<Collider2D> contacts_;
};

template <typename F>
void PhysicsWorld2D::ForEachQueryable(int layerMask, F&& visit) const {
  colliders_.ForEachLive([&](Collider2D& c) {
    if (!LayerInMask(c.gameObject().layer(), layerMask)) return;
    WorldShape2D shape;
    if (c.WorldShapeOf(shape)) visit(c, shape);
  });
}

}  // namespace lotus

/*
 * Runs the fixed step of one engine's 3D physics and finds which colliders touch. The constructor
 * registers Step with the engine and the destructor removes it through the same pointer, so the
 * engine must outlive its world.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/ShapeOverlap.h"

namespace lotus {

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  // The service's constructor hooks into the current engine, which must be this one.
  EngineScope scope(engine);
  return engine.Service<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld()
    : engine_(&Engine::Current()),
      contacts_({kHookTrigger, &Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit,
                 "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}) {
  handler_ = engine_->AddPhaseHandler(Phase::FixedStep,
                                      [this] { Step(static_cast<float>(Engine::kFixedDeltaTime)); });
}

PhysicsWorld::~PhysicsWorld() { engine_->RemovePhaseHandler(handler_); }

// Bodies move before contacts are sought, so contacts reflect the poses of this step. FindTouching
// returns a finished list before Update starts, which keeps contact reporting out of the registry
// walk.
void PhysicsWorld::Step(float dt) {
  colliders_.Compact();
  bodies_.Compact();
  bodies_.ForEachLive([&](Rigidbody& b) { b.Step(dt, gravity); });
  contacts_.Update(FindTouching());
}

std::vector<ContactPair<Collider>> PhysicsWorld::FindTouching() const {
  std::vector<const SceneObject*> bodies;
  bodies_.ForEachLive([&](Rigidbody& b) { bodies.push_back(&b.gameObject()); });
  return FindTouchingPairs<Collider, WorldShape>(
      bodies, [&](auto visit) { colliders_.ForEachLive(visit); },
      [](const WorldShape& a, const WorldShape& b) { return Overlaps(a, b); });
}

}  // namespace lotus

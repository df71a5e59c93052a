/*
 * Runs the fixed step of one engine's 2D physics, with registries, gravity and contacts separate
 * from the 3D world's. The constructor registers Step and the destructor removes it through
 * engine_, which must still be valid then.
 */
#include "platform/physics/PhysicsWorld2D.h"

#include "platform/physics/ShapeOverlap2D.h"

namespace lotus {

PhysicsWorld2D& PhysicsWorld2D::Of(Engine& engine) {
  // The service's constructor hooks into the current engine, which must be this one.
  EngineScope scope(engine);
  return engine.Service<PhysicsWorld2D>();
}

PhysicsWorld2D::PhysicsWorld2D()
    : engine_(&Engine::Current()),
      contacts_({kHookTrigger2D, &Component::OnTriggerEnter2D, &Component::OnTriggerStay2D,
                 &Component::OnTriggerExit2D, "OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}) {
  handler_ = engine_->AddPhaseHandler(Phase::FixedStep,
                                      [this] { Step(static_cast<float>(Engine::kFixedDeltaTime)); });
}

PhysicsWorld2D::~PhysicsWorld2D() { engine_->RemovePhaseHandler(handler_); }

void PhysicsWorld2D::Step(float dt) {
  colliders_.Compact();
  bodies_.Compact();
  bodies_.ForEachLive([&](Rigidbody2D& b) { b.Step(dt, gravity); });
  // Comes after the bodies have moved; contacts found earlier would describe the previous step's
  // poses.
  contacts_.Update(FindTouching());
}

std::vector<ContactPair<Collider2D>> PhysicsWorld2D::FindTouching() const {
  std::vector<const SceneObject*> bodies;
  bodies_.ForEachLive([&](Rigidbody2D& b) {
    // Only the list for contact pairing leaves static bodies out. Step still calls them, because a
    // pending MovePosition must reach them too.
    if (b.bodyType != RigidbodyType2D::Static) bodies.push_back(&b.gameObject());
  });
  return FindTouchingPairs<Collider2D, WorldShape2D>(
      bodies, [&](auto visit) { colliders_.ForEachLive(visit); },
      [](const WorldShape2D& a, const WorldShape2D& b) { return Overlaps(a, b); });
}

}  // namespace lotus

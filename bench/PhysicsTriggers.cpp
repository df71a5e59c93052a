// Cost of one fixed step of physics: trigger rings with bodies among static lanterns, with
// and without a thousand plain label colliders in the scene (those are only placed when some
// collider is both a trigger and a body, which the rings are).
#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace lotus {
namespace {

void BM_FixedStep(benchmark::State& state) {
  Engine engine;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> spread(-10, 10);
  const int rings = static_cast<int>(state.range(0));
  const int labels = static_cast<int>(state.range(1));
  for (int i = 0; i < rings; ++i) {
    SceneObject* ring = engine.CreateObject("Ring");
    ring->transform().SetPosition({spread(rng), 5, spread(rng)});
    auto* collider = ring->AddComponent<SphereCollider>();
    collider->isTrigger = true;
    collider->radius = 1.5f;
    // Held in place, so the set of contacts is the same in every measured step.
    ring->AddComponent<Rigidbody>()->useGravity = false;
  }
  for (int i = 0; i < 20; ++i) {
    SceneObject* lantern = engine.CreateObject("Lantern");
    lantern->transform().SetPosition({spread(rng), 5, spread(rng)});
    lantern->AddComponent<BoxCollider>();
  }
  for (int i = 0; i < labels; ++i) {
    SceneObject* label = engine.CreateObject("Label");
    label->transform().SetPosition({spread(rng) * 5, 20, spread(rng) * 5});
    label->AddComponent<BoxCollider>()->size = {2, 0.5f, 0.05f};
  }
  PhysicsWorld& world = PhysicsWorld::Of(engine);
  for (auto _ : state) world.Step(static_cast<float>(Engine::kFixedDeltaTime));
  state.counters["contacts"] = static_cast<double>(world.contactCount());
}
BENCHMARK(BM_FixedStep)->Args({10, 0})->Args({10, 1000})->Args({50, 1000});

}  // namespace
}  // namespace lotus

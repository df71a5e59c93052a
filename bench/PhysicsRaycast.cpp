// Cost of one tap's ray cast over a scene of world-space labels: box colliders, turned and scaled,
// under a parent, spread through the view. A linear scan over every collider.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace lotus {
namespace {

// Builds a repeatable scene of labels and 64 rays, then times casting those rays in turn, one per
// iteration, for the nearest hit or for every hit. Each benchmark run constructs its scene before
// the timed loop, so setup is not measured. The fixed seed gives runs with the same label count
// the same layout and rays.
struct LabelScene {
  explicit LabelScene(int labels) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-15, 15), depth(3, 60), turn(-30, 30);
    SceneObject* root = engine.CreateObject("Labels");
    for (int i = 0; i < labels; ++i) {
      SceneObject* label = engine.CreateObject("Label", root);
      label->transform().SetLocalPosition({across(rng), across(rng) * 0.3f, depth(rng)});
      label->transform().SetLocalEulerAngles({0, turn(rng), 0});
      label->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
      // Scaled by 1.5 above, a label comes to 3 × 0.75 × 0.075.
      label->AddComponent<BoxCollider>()->size = {2, 0.5f, 0.05f};
    }
    std::uniform_real_distribution<float> aim(-0.4f, 0.4f);
    // Directions have z = 1 and are not unit length here: ten units ahead, a ray has moved at most
    // 4 sideways and 2 up or down.
    for (int i = 0; i < 64; ++i) rays.emplace_back(Vector3{0, 1.5f, 0}, Vector3{aim(rng), aim(rng) * 0.5f, 1});
  }
  Engine engine;
  std::vector<Ray> rays;
};

void BM_RaycastNearest(benchmark::State& state) {
  LabelScene scene(static_cast<int>(state.range(0)));
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(scene.rays[i++ % scene.rays.size()], hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  // Share of casts that hit something.
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastNearest)->Arg(10)->Arg(100)->Arg(1000);

void BM_RaycastAll(benchmark::State& state) {
  LabelScene scene(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    auto hits = Physics::RaycastAll(scene.rays[i++ % scene.rays.size()]);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastAll)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace lotus

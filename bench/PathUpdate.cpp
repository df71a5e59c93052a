// One update of the path follower on a walking route: the nearest point and segment, the drawn path
// and the waypoint, as it runs twice a second while navigating.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "navigation/PathCalculator.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace lotus {
namespace {

// A walk of `n` points about 3 m apart, turning gently.
std::vector<Vector2> Route(int n) {
  std::mt19937 rng(11);
  std::normal_distribution<float> turn(0, 0.15f);
  std::vector<Vector2> points;
  Vector2 p{0, 0};
  float heading = 0;
  for (int i = 0; i < n; ++i) {
    points.push_back(p);
    heading += turn(rng);
    p = p + Vector2{std::sin(heading), std::cos(heading)} * 3.0f;
  }
  return points;
}

void BM_PathUpdate(benchmark::State& state) {
  Engine engine;
  EngineScope scope(engine);
  SceneObject* cameraObject = engine.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  SceneObject* world = engine.CreateObject("POIWorld");
  auto* path = world->AddComponent<PathCalculator>();
  path->mTargetNode = Ref<SceneObject>(engine.CreateObject("Target", world));
  path->mPathPoints = Route(static_cast<int>(state.range(0)));
  // Beside the middle of the route, a few metres off it.
  const Vector2 middle = path->mPathPoints[path->mPathPoints.size() / 2];
  cameraObject->transform().SetPosition({middle.x + 4, 0, middle.y});
  for (auto _ : state) {
    path->CalculatePathInformation();
    benchmark::DoNotOptimize(path->mNearestPathIndex);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PathUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotus

// The label layout: rows and groups alone (beside comparing every pair), and one whole pass of the
// layout inside an area with 10 to 10,000 POIs; and the per-frame cost of the labels while they animate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/NavigationBenchScene.h"
#include "navigation/LabelStacking.h"
#include "navigation/POIData.h"
#include "navigation/WorldManager.h"
#include "platform/text/Json.h"

namespace lotus {
namespace {

std::vector<float> ClusteredAngles(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> a(-180, 180);
  std::vector<float> centres;
  for (int i = 0; i < 12; ++i) centres.push_back(a(rng));
  std::uniform_real_distribution<float> spread(-15, 15);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    float v = centres[static_cast<std::size_t>(i) % centres.size()] + spread(rng);
    out.push_back(v > 180 ? v - 360 : v < -180 ? v + 360 : v);
  }
  return out;
}

void BM_Stacking(benchmark::State& state) {
  const auto angles = ClusteredAngles(static_cast<int>(state.range(0)));
  LabelStacking s;
  for (auto _ : state) {
    s.Stack(angles);
    benchmark::DoNotOptimize(s.level().data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Stacking)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

// The plain reading of the rule, for comparison: every earlier label of the candidate row.
void BM_StackingPairwise(benchmark::State& state) {
  const auto a = ClusteredAngles(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(a.size());
  std::vector<int> level(a.size());
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      int L = 0;
      for (; L <= 4; ++L) {
        bool hit = false;
        for (int j = 0; j < i && !hit; ++j) hit = level[j] == L && IsStickTogether(a[j], a[i], L);
        if (!hit) break;
      }
      level[i] = L;
    }
    benchmark::DoNotOptimize(level.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StackingPairwise)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

using Scene = NavigationBenchScene;

void BM_LayoutPass(benchmark::State& state) {
  Log::SetEnabled(false);
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.loaded()) state.SkipWithError("the scene did not load");
  scene.module().Run([&] {
    WorldManager* world = WorldManager::Find();
    for (auto _ : state) world->LayOutArea(1);
  });
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_LayoutPass)->RangeMultiplier(10)->Range(10, 10000)->Complexity()->Unit(benchmark::kMicrosecond);

// The same pass while the visitor walks: the rig moves 0.4 m between passes, so every label measures a
// new distance and bearing and texts change where their rounding does.
void BM_LayoutPassWalking(benchmark::State& state) {
  Log::SetEnabled(false);
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.loaded()) state.SkipWithError("the scene did not load");
  scene.module().Run([&] {
    WorldManager* world = WorldManager::Find();
    SceneObject* rig = world->arNode.Get();
    int step = 0;
    for (auto _ : state) {
      if (rig != nullptr) rig->transform().SetPosition({0.4f * static_cast<float>(step % 200), 0, 0});
      ++step;
      world->LayOutArea(1);
    }
  });
  state.SetComplexityN(state.range(0));
  Log::SetEnabled(true);
}
BENCHMARK(BM_LayoutPassWalking)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame of the scene while 1,000 labels turn and scale towards new values.
void BM_FrameWithAnimatingLabels(benchmark::State& state) {
  Log::SetEnabled(false);
  Scene scene(1000);
  for (auto _ : state) {
    scene.module().Run([] {
      for (auto& label : WorldManager::Find()->mARBrowsers) label->mIsUpdate = true;
    });
    scene.module().Frame(1.0 / 30);
  }
  Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithAnimatingLabels)->Unit(benchmark::kMicrosecond);

// From a POI list of 1,000 records to "OnSceneLoaded": reading the list, then the rebuild of every label
// around the origin (what the POI world does once the list has arrived).
void BM_ReadPOIList1000(benchmark::State& state) {
  Json pois = Json::array();
  for (int i = 0; i < 1000; ++i)
    pois.push_back({{"scenicId", i}, {"name", "地點" + std::to_string(i)}, {"description", "一段介紹文字"},
                    {"openingTime", "[{\"time\":[{\"startTime\":\"9:00\",\"endTime\":\"17:00\"}]}]"},
                    {"lat", 22.3 + i * 1e-6}, {"lng", "114.0"}, {"detailCoverImage", ""}, {"isSupportArGuide", 1},
                    {"categoryId", 1 + i % 3}, {"systemTime", "2026-12-22 10:15:00"}});
  const std::string body = Json{{"result", pois}}.dump();
  for (auto _ : state) benchmark::DoNotOptimize(ParsePOIList(body));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadPOIList1000)->Unit(benchmark::kMicrosecond);

void BM_BuildLabels1000(benchmark::State& state) {
  Log::SetEnabled(false);
  Scene scene(1000);
  for (auto _ : state) {
    scene.module().Run([] { WorldManager::Find()->ReloadWorld(); });
    state.PauseTiming();
    scene.module().Frame(1.0 / 30);  // the old labels are freed at the end of a frame
    state.ResumeTiming();
  }
  Log::SetEnabled(true);
}
BENCHMARK(BM_BuildLabels1000)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace lotus

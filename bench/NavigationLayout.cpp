// The label layout: rows and groups alone (beside comparing every pair), and one whole pass of the
// layout inside an area with 10 to 10,000 POIs; and the per-frame cost of the labels while they animate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "bridge/HostMessage.h"
#include "module/Module.h"
#include "navigation/LabelStacking.h"
#include "navigation/NavigationSettings.h"
#include "navigation/POIData.h"
#include "navigation/WorldManager.h"
#include "platform/device/VirtualDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/text/Json.h"
#include "tools/site/SiteService.h"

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

// A running navigation scene whose current area holds `count` POIs scattered within 300 m.
class Scene {
 public:
  explicit Scene(int count) {
    dir_ = std::filesystem::temp_directory_path() / ("lotus-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    std::filesystem::create_directories(dir_);
    const double lat = 22.3, lon = 114.0;
    Json areas = Json::array();
    for (int i = 0; i < 4; ++i)
      areas.push_back({{"categoryID", i}, {"title_tc", "a"}, {"title_sc", "a"}, {"lat", lat + (i == 2 ? 0.01 : 0)},
                       {"lon", lon + (i == 3 ? 0.01 : 0)}, {"icon", ""}});
    Json pois = Json::array();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-0.0027, 0.0027);
    for (int i = 0; i < count; ++i)
      pois.push_back({{"scenicId", i}, {"name", "p" + std::to_string(i)}, {"lat", lat + d(rng)}, {"lng", lon + d(rng)},
                      {"categoryId", 1}, {"detailCoverImage", ""}});
    std::ofstream(dir_ / "site.json") << Json{{"areas", areas}, {"pois", pois}, {"paths", Json::array()},
                                              {"testLocation", {lat, lon}}}.dump();
    std::string error;
    service_ = std::make_unique<site::SiteService>(*site::SiteService::LoadSite((dir_ / "site.json").string(), &error),
                                                   site::SiteOptions{});
    service_->Start();
    ModuleConfig config;
    config.assetsDir = LOTUS_SOURCE_DIR "/assets";
    config.dataDir = dir_.string();
    module_ = std::make_unique<Module>(config);
    module_->UseLocalHost().RegisterHost("H", "i", [this](const std::string& m) { loaded_ |= m.rfind("OnSceneLoaded", 0) == 0; });
    module_->Run([&] {
      NavigationSettings::Current().LoadSiteFile((dir_ / "site.json").string());
      VirtualDevice::Current().At(lat, lon);
    });
    Call("SetAndroidClassName", "H");
    Call("SetAndroidActivityName", "i");
    Command("SetAPIDomain", service_->baseAddress());
    Command("OpenARNaviScene");
    for (int i = 0; i < 3000 && !loaded_; ++i) Frame();
    for (int i = 0; i < 90; ++i) Frame();
  }
  ~Scene() {
    module_.reset();
    service_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Frame() {
    module_->Frame(1.0 / 30);
    module_->Run([] { HttpClient::Current().WaitUntilIdle(10); });
  }
  Module& module() { return *module_; }
  bool loaded() const { return loaded_; }

 private:
  void Call(const char* op, const std::string& text) { module_->DeliverHostCall("UnityInterfaceManager", op, text); }
  void Command(const std::string& name, const std::string& payload = "") {
    Call("UnityRecieveMessage", name + std::string(HostMessage::kSeparator) + payload);
  }
  std::filesystem::path dir_;
  std::unique_ptr<site::SiteService> service_;
  std::unique_ptr<Module> module_;
  bool loaded_ = false;
};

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

// One frame of each scene, played by the scenario runner into the busiest state a visitor reaches
// with the data that ships, then timed frame by frame: without pixels at the phone's 1080 x 1920, and
// with the screen drawn at 540 x 960. The frame includes the runner's wait for the requests and jobs
// it started, as a reproducible run has it; the scenes' worst frame is reported beside the mean.
//
// Budget: 3 ms a frame here (a phone's 16.6 ms at about five times slower, less what the renderer and
// the host need).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/RenderService.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"
#include "tools/host/ScenarioRunner.h"

namespace lotus {
namespace {

struct SceneCase {
  const char* name;
  bool site;  // runs the demo site service
  const char* script;
};

constexpr const char* kHost =
    "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
    "host SetAndroidActivityName instance\n";

const SceneCase kScenes[] = {
    {"MainSceneWithoutAR", false,
     "ar unsupported\nface 0\ntilt 0 0\ncamera-asset ar/reference_photo.png\nsend OpenMainScene\nwait 3\n"},
    {"MainSceneWithAR", false, "ar tracking\ncamera-asset ar/reference_photo.png\nsend OpenMainScene\nwait 3\n"},
    {"ARNaviScene", true,
     "location running\nface 40\nsend SetAPIDomain ${SITE}\nsend OpenARNaviScene\nexpect OnSceneLoaded within 20\nwait 3\n"},
    {"PhotoScene", false, "camera-asset ar/reference_photo.png\nsend OpenPhotoScene\nwait 3\n"},
    {"ARTourScene", false, "camera-asset ar/reference_photo.png\nsend OpenARTourScene\nwait 3\n"},
};

// The timed part runs inside a directive, where the runner hands over its scenario.
void RunScene(benchmark::State& state, const SceneCase& scene, bool render) {
  host::ScenarioSettings settings;
  settings.assetsDir = LOTUS_SOURCE_DIR "/assets";
  if (render) {
    settings.screenWidth = 540;
    settings.screenHeight = 960;
  }
  if (scene.site) settings.siteFile = LOTUS_SOURCE_DIR "/assets/config/site.json";
  host::DirectiveTable table = host::StandardDirectives();
  double worst = 0;
  table.Add({"measure", "", "times frames for the benchmark", [](const host::Args&) { return std::nullopt; },
             [&](host::Scenario& s, const host::Args&) {
               for (auto _ : state) {
                 if (render) s.module().Run([] { Engine::Current().Service<RenderService>().RequestScreenFrame(); });
                 const auto start = std::chrono::steady_clock::now();
                 s.Frame();
                 worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
               }
               return host::StepResult::Ok();
             }});
  std::ostringstream out, err;
  const std::string script = std::string(kHost) + scene.script + "measure\n";
  if (host::RunScript(scene.name, script, settings, out, err, table) != host::kExitOk)
    state.SkipWithError(("the scene's script failed: " + err.str()).c_str());
  state.counters["worst_ms"] = worst * 1e3;
}

const bool kRegistered = [] {
  for (const SceneCase& scene : kScenes)
    for (bool render : {false, true})
      benchmark::RegisterBenchmark((std::string("BM_SceneFrame/") + scene.name + (render ? "/render540x960" : "")).c_str(),
                                   [&scene, render](benchmark::State& s) { RunScene(s, scene, render); })
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace lotus

// One frame of each of the twelve scenes (the main scene with and without the AR session), played by
// the scenario runner into the busiest state a visitor reaches with the data that ships (a game
// running, both hold buttons down, the quiz's first question), then timed frame by frame: without pixels at the phone's 1080 x 1920, and
// with the screen drawn at 540 x 960. The frame includes the runner's wait for the requests and jobs
// it started, as a reproducible run has it; the scenes' worst frame is reported beside the mean.
//
// Budget: 3 ms a frame here (a phone's 16.6 ms at about five times slower, less what the renderer and
// the host need).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/VirtualDevice.h"
#include "platform/render/RenderService.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"
#include "tools/host/ScenarioRunner.h"

namespace lotus {
namespace {

struct SceneCase {
  const char* name;
  bool site;  // runs the demo site service
  // The script into the scene's state; `scale` turns the phone's 1080 x 1920 pixel positions into
  // the screen's, for the few steps that touch the screen at a place.
  std::function<std::string(double scale)> script;
};

constexpr const char* kHost =
    "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
    "host SetAndroidActivityName instance\n";

// A step of a demo scenario, so that the contents the host sends (the quiz, the catch game's kinds)
// are those the demo ships.
std::string DemoLine(const char* scenario, const char* prefix) {
  std::ifstream in(std::string(LOTUS_SOURCE_DIR "/scenarios/") + scenario);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line + "\n";
  return "";
}

std::string Fixed(const char* text) { return text; }

// Both hold buttons down, at the phone's positions scaled to the screen, and a steady voice.
std::string HoldingBoth(double scale) {
  std::ostringstream s;
  s << "mic tone 300 0.2\ntouch 1 down " << std::lround(253 * scale) << ' ' << std::lround(251 * scale)
    << "\ntouch 2 down " << std::lround(827 * scale) << ' ' << std::lround(251 * scale) << "\nwait 2\n";
  return s.str();
}

const SceneCase kScenes[] = {
    {"EmptyScene", false, [](double) { return Fixed("send OpenEmptyScene\nwait 1\n"); }},
    {"MainSceneWithoutAR", false,
     [](double) { return Fixed("ar unsupported\nface 0\ntilt 0 0\ncamera-asset ar/reference_photo.png\nsend OpenMainScene\nwait 3\n"); }},
    {"MainSceneWithAR", false,
     [](double) { return Fixed("ar tracking\ncamera-asset ar/reference_photo.png\nsend OpenMainScene\nwait 3\n"); }},
    {"ARNaviScene", true,
     [](double) {
       return Fixed("location running\nface 40\nsend SetAPIDomain ${SITE}\nsend OpenARNaviScene\nexpect OnSceneLoaded within 20\nwait 3\n");
     }},
    {"PhotoScene", false, [](double) { return Fixed("camera-asset ar/reference_photo.png\nsend OpenPhotoScene\nwait 3\n"); }},
    {"ARTourScene", false, [](double) { return Fixed("camera-asset ar/reference_photo.png\nsend OpenARTourScene\nwait 3\n"); }},
    {"QnAScene", false,
     [](double) { return "ar unsupported\nsend ChangeLanguage zh_TW\n" + DemoLine("demo-quiz.scn", "send OpenQnAScene") + "wait 1.5\n"; }},
    {"CatchScene", false,
     [](double) {
       return "ar unsupported\ncamera-asset site/pictures/bamboo.jpg\nsend ChangeLanguage zh_TW\n" +
              DemoLine("demo-catch.scn", "send OpenCatchScene") + "wait 1\nclick ButtonStart\nwait 1.2\nface 0\ntilt 0 0\nwait 1\n";
     }},
    {"BalloonScene", false,
     [](double) {
       return Fixed("ar tracking\ncamera-asset site/pictures/mountain.jpg\nsend OpenBalloonScene\nwait 0.5\n"
                    "click Canvas/PanelStart/StartButton\nwait 4\n");
     }},
    {"RunnerScene", false,
     [](double) { return Fixed("send OpenRunnerScene\nwait 0.5\nclick Canvas/PanelStart/StartButton\nwait 5\n"); }},
    {"PartScene", false,
     [](double) {
       return Fixed("ar tracking\ncamera-asset site/pictures/bamboo.jpg\nsend OpenPartScene\nwait 0.5\n"
                    "click Canvas/PanelStart/StartButton\nwait 3.7\n");
     }},
    {"PourWaterScene", false,
     [](double scale) {
       std::ostringstream s;
       s << "send ChangeLanguage zh_TW\ncamera-asset site/pictures/hall.jpg\ntilt 0 0\nmic silence\nsend OpenPourWaterScene\n"
         << "wait 0.5\ndrag " << std::lround(800 * scale) << ' ' << std::lround(1000 * scale) << ' ' << std::lround(200 * scale)
         << ' ' << std::lround(1000 * scale) << " 0.3\nwait 0.2\nclick TutEndBtn\nwait 0.2\n"
         << HoldingBoth(scale);
       return s.str();
     }},
    {"CoupletScene", false,
     [](double scale) {
       return "send ChangeLanguage zh_TW\ncamera-asset site/pictures/hall.jpg\ntilt 0 0\nmic silence\nsend OpenCoupletScene\n"
              "wait 0.5\nclick TutEndBtn\nwait 0.2\n" +
              HoldingBoth(scale);
     }},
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
                 // A phone's camera gives a new frame every frame; its conversion is the host thread's
                 // (bench_CameraFrameIn), so it is left out of the frame's time.
                 state.PauseTiming();
                 s.module().Run([] { VirtualDevice::Current().DeliverCameraFrameAgain(); });
                 state.ResumeTiming();
                 if (render) s.module().Run([] { Engine::Current().Service<RenderService>().RequestScreenFrame(); });
                 const auto start = std::chrono::steady_clock::now();
                 s.Frame();
                 worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
               }
               return host::StepResult::Ok();
             }});
  std::ostringstream out, err;
  const std::string script = std::string(kHost) + scene.script(render ? 0.5 : 1.0) + "measure\n";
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

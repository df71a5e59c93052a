#pragma once
// Scripts written to a temporary folder and run through the runner's library with captured output,
// plus a few directives that only tests need: they make the module send messages on cue and report
// what the runner set up inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/UnityInterfaceManager.h"
#include "bridge/WWWController.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "tools/host/Arguments.h"
#include "tools/host/ScenarioRunner.h"
#include "tools/host/TempFolder.h"

namespace lotus::host::test {

// Sends once, in the first frame whose scene time reaches `due` (to the clock's rounding).
struct Emitter : Behaviour<Emitter> {
  double due = 0;
  std::string event, payload;
  bool sent = false;
  void Update() override {
    if (sent || Time::time() < due - 1e-9) return;
    sent = true;
    UnityInterfaceManager::SendMessage(event, payload);
  }
};

// Stands at the origin until `due`, then at `to` (to the clock's rounding).
struct Mover : Behaviour<Mover> {
  double due = 0;
  Vector3 to;
  void Update() override {
    if (Time::time() >= due - 1e-9) transform().SetPosition(to);
  }
};

inline std::string Arg(const Args& args, std::size_t i) { return i < args.size() ? args[i].text : std::string(); }

inline Directive TestDirective(std::string name, std::size_t min, std::size_t max,
                               std::function<void(Scenario&, const Args&)> action) {
  return {name, "", "test only",
          [name, min, max](const Args& args) { return CheckCount(args, min, max, name); },
          // Guarded as a component's step is: a failed send is logged, it does not end the run.
          [name, action](Scenario& s, const Args& args) {
            s.module().Run([&] { Engine::Guard(name, nullptr, [&] { action(s, args); }); });
            return StepResult::Ok();
          }};
}

// The standard table plus:
//   emit EVENT [PAYLOAD]               the module sends EVENT now
//   emit-after SECONDS EVENT [PAYLOAD] the module sends EVENT that much scene time later
//   install-echo                       a channel command "Echo" whose payload comes back as "Echoed"
//   emit-device                        sends "Device" with the screen, orientation and model it reports
//   emit-data-dir                      sends "DataDir" with the module's persistent data folder
//   emit-random                        sends "Random" with a number from the run's random numbers
//   move-after SECONDS NAME X Y Z      an object NAME at the origin that stands at (X, Y, Z) from then on
//   fetch URL...                       a text request for each URL, started now, between frames; each
//                                      answer sends "Fetched" with the URL's place in the line and "ok"
//                                      or "failed"
inline const DirectiveTable& TestTable() {
  static const DirectiveTable table = [] {
    DirectiveTable t = StandardDirectives();
    t.Add(TestDirective("emit", 1, 2, [](Scenario&, const Args& a) {
      UnityInterfaceManager::SendMessage(a[0].text, Arg(a, 1));
    }));
    t.Add(TestDirective("emit-after", 2, 3, [](Scenario& s, const Args& a) {
      Emitter* e = s.module().engine().CreateObject("Emitter")->AddComponent<Emitter>();
      e->due = s.time() + *ReadSeconds(a[0]);
      e->event = a[1].text;
      e->payload = Arg(a, 2);
    }));
    t.Add(TestDirective("install-echo", 0, 0, [](Scenario&, const Args&) {
      UnityInterfaceManager::RegisterRecieveMessageCallback(
          "Echo", [](const std::string& p) { UnityInterfaceManager::SendMessage("Echoed", p); });
    }));
    t.Add(TestDirective("emit-device", 0, 0, [](Scenario&, const Args&) {
      const Device& d = Device::Current();
      UnityInterfaceManager::SendMessage("Device", std::to_string(d.screenWidth()) + "x" +
                                                       std::to_string(d.screenHeight()) + " " +
                                                       ToString(d.orientation()) + " " + d.model());
    }));
    t.Add(TestDirective("emit-data-dir", 0, 0, [](Scenario&, const Args&) {
      UnityInterfaceManager::SendMessage("DataDir", Application::Current().persistentDataPath);
    }));
    t.Add(TestDirective("emit-random", 0, 0, [](Scenario&, const Args&) {
      UnityInterfaceManager::SendMessage("Random", std::to_string(RandomRange(0, 1 << 30)));
    }));
    t.Add(TestDirective("move-after", 5, 5, [](Scenario& s, const Args& a) {
      Mover* m = s.module().engine().CreateObject(a[1].text)->AddComponent<Mover>();
      m->due = s.time() + *ReadSeconds(a[0]);
      m->to = {std::stof(a[2].text), std::stof(a[3].text), std::stof(a[4].text)};
    }));
    t.Add(TestDirective("fetch", 1, 8, [](Scenario& s, const Args& a) {
      WWWController* www = WWWController::GetSingleton();
      if (www == nullptr) www = s.module().engine().CreateObject("Fetcher")->AddComponent<WWWController>();
      for (std::size_t i = 0; i < a.size(); ++i)
        www->SendRequest(a[i].text, [i](const std::string&, bool failed) {
          UnityInterfaceManager::SendMessage("Fetched", std::to_string(i) + (failed ? " failed" : " ok"));
        });
    }));
    return t;
  }();
  return table;
}

// The lines that name the in-process host to the channel without running a frame.
inline const char* kNameHostNow =
    "invoke UnityInterfaceManager SetAndroidClassName com.lotusar.demo.HostActivity\n"
    "invoke UnityInterfaceManager SetAndroidActivityName instance\n";

struct RunResult {
  int exit = -1;
  std::string out, err;
};

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() : folder_("lotusar-runner-test-") {
    settings.frameRate = 10;  // frames of 0.1 s keep the expected times readable
    settings.assetsDir = std::string(LOTUS_SOURCE_DIR) + "/assets";
  }

  std::string WriteScript(const std::string& text, const std::string& name = "test.scn") {
    const std::string path = folder_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  RunResult Run(const std::string& text) { return RunFile(WriteScript(text)); }

  RunResult RunFile(const std::string& path) {
    std::ostringstream out, err;
    RunResult r;
    r.exit = RunScriptFile(path, settings, out, err, TestTable());
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  const std::string& folder() const { return folder_.path(); }

  ScenarioSettings settings;

 private:
  TempFolder folder_;
};

}  // namespace lotus::host::test

// lotusar-soak: every scene (or one) under a seeded stream of host commands and visitor input for a
// given scene time, with resident memory judged after a warm-up. Exit status 0 when every scene held.
#include <CLI/CLI.hpp>

#include <iostream>
#include <vector>

#include "tools/soak/ResidentMemory.h"
#include "tools/soak/SoakRun.h"
#include "tools/soak/SoakScene.h"

// Returns 0 when every chosen scene passed, 1 when one did not and 2 for an unknown scene name; a
// command line that does not parse returns the parser's own code. Progress goes to standard error
// and the reports to standard output, so the two can be kept apart.
int main(int argc, char** argv) {
  using namespace lotus::soak;
  CLI::App app("lotusar-soak: each scene under a seeded random stream of host commands and input", "lotusar-soak");
  SoakOptions options;
  std::vector<std::string> scenes;
  double minutes = 60, sampleMinutes = 10, warmupMinutes = 10;
  app.add_option("--assets", options.assetsDir, "the module's assets folder")->default_val("assets");
  app.add_option("--scene", scenes, "a scene by its name (EmptyScene, MainScene, ..., ARNaviScene); all when left out");
  // 0 is allowed: no action is played and only the closing sample is taken.
  app.add_option("--minutes", minutes, "scene time per scene")->default_val(60)->check(CLI::Range(0.0, 1440.0));
  // The lower bound must stay above 0, because the loop steps its next sample mark forward by this
  // interval and would never get past the present with a step of 0.
  app.add_option("--sample-minutes", sampleMinutes, "how often resident memory is sampled")->default_val(10)->check(CLI::Range(0.001, 1440.0));
  app.add_option("--warmup-minutes", warmupMinutes, "scene time before the first sample, the baseline")->default_val(10)->check(CLI::Range(0.0, 1440.0));
  // Taken in percent and divided by 100 after parsing. The default is therefore 5 here, not the
  // 0.05 that SoakOptions starts with.
  app.add_option("--growth-percent", options.allowedGrowth, "how far resident memory may rise above the baseline")->default_val(5)->check(CLI::Range(0.0, 1000.0));
  app.add_option("--seed", options.seed, "seed of the action stream and of the module's random numbers")->default_val(1);
  bool list = false;
  app.add_flag("--list", list, "print the scenes' names, one a line, and stop");
  // Starts from the build's own default, so that the help text shows the figure this build really
  // judges.
  std::string judge = options.judgeHeap ? "heap" : "resident";
  app.add_option("--judge", judge, "the figure judged for growth: resident memory, or the allocator's heap in use "
                 "(the default under AddressSanitizer, whose own records grow resident memory)")
      ->check(CLI::IsMember({"resident", "heap"}))->capture_default_str();
  app.add_flag("--show-log", options.showLog, "the module's log lines to standard error");
  app.add_flag("--memory-detail", options.memoryDetail, "at each sample, where resident memory lies (mappings, arenas)");
  // This macro returns from main on a parse error or a request for help, so the conversions below
  // see only accepted values.
  CLI11_PARSE(app, argc, argv);
  options.sceneSeconds = minutes * 60;
  options.sampleSeconds = sampleMinutes * 60;
  options.warmupSeconds = warmupMinutes * 60;
  options.allowedGrowth /= 100;
  options.judgeHeap = judge == "heap";

  if (list) {
    for (const SoakScene& s : SoakScenes()) std::cout << s.name << "\n";
    return 0;
  }
  std::vector<const SoakScene*> chosen;
  if (scenes.empty())
    for (const SoakScene& s : SoakScenes()) chosen.push_back(&s);
  // All names are looked up before a scene runs, so a misspelt one stops the program at once and
  // not after an hour of soaking. A name given twice is soaked twice.
  for (const std::string& name : scenes) {
    const SoakScene* s = FindSoakScene(name);
    if (s == nullptr) {
      std::cerr << "lotusar-soak: no scene \"" << name << "\"; the scenes are:";
      for (const SoakScene& known : SoakScenes()) std::cerr << " " << known.name;
      std::cerr << "\n";
      return 2;
    }
    chosen.push_back(s);
  }
  SteadyAllocator();
  bool passed = true;
  for (const SoakScene* scene : chosen) {
    const SoakReport report = RunSoak(*scene, options, std::cerr);
    PrintReport(report, std::cout);
    // A failed scene does not stop the ones after it. Each scene is judged against its own first
    // sample, though all of them share one process.
    passed = passed && report.passed();
  }
  return passed ? 0 : 1;
}

/*
 * Plays one scene's action stream inside a scripted run and turns what it measured into a pass or
 * a fail. RunSoak adds a soak directive to a copy of the standard table and runs the scene's short
 * script; when the script reaches that directive, control passes to SoakLoop::Run, which draws
 * actions, plays their steps and samples memory at intervals. Loop and caller fill the same
 * SoakReport: counts and samples during the run, then log totals, wall time and the memory verdict
 * after it. PrintReport formats the finished report and changes nothing in it.
 */
#include "tools/soak/SoakRun.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <streambuf>

#include "platform/engine/Engine.h"
#include "platform/render/GlyphCache.h"
#include "platform/render/RenderService.h"
#include "platform/render/SharedFont.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"
#include "tools/host/ScenarioRunner.h"
#include "tools/host/TempFolder.h"
#include "tools/soak/ResidentMemory.h"
#include "tools/soak/SoakActions.h"

namespace lotus::soak {

namespace {

constexpr const char* kSoakDirective = "soak";
constexpr int kSampleReadings = 8;

// The runner's error stream: the module's log lines are counted by level (and shown only when asked),
// the runner's own lines always go through.
class LogCounter : public std::streambuf {
 public:
  LogCounter(std::ostream& forward, bool showLog) : forward_(forward), showLog_(showLog) {}
  std::int64_t warnings = 0, errors = 0;

 protected:
  // No buffer is set, so each character written arrives here and is gathered until a newline ends
  // the line. Only then can the line's opening decide what happens to it: "[lotusar W] slow" adds
  // one to warnings, and is forwarded only when showLog_ is set.
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (c != '\n') {
      line_ += static_cast<char>(c);
      return c;
    }
    // The trailing space makes this match a module line of whatever level. Searching back from
    // position 0 tests the opening alone, so the same tag further along a line has no effect.
    const bool moduleLine = line_.rfind("[lotusar ", 0) == 0;
    if (line_.rfind("[lotusar W]", 0) == 0) ++warnings;
    if (line_.rfind("[lotusar E]", 0) == 0) ++errors;
    if (!moduleLine || showLog_) forward_ << line_ << '\n';
    // A 200 KB line now and then must not hold its 200 KB here for the rest of the run.
    if (line_.capacity() > 4096) std::string().swap(line_);
    line_.clear();
    return c;
  }

 private:
  std::ostream& forward_;
  bool showLog_;
  std::string line_;
};

// What the host receives is counted from the scenario's own record; the printed copy goes nowhere.
class Discard : public std::streambuf {
 protected:
  // not_eof never yields the eof value, so the stream on top sees every write succeed and does not
  // go into a failed state.
  int overflow(int c) override { return traits_type::not_eof(c); }
};

bool CountsAsHostCall(const std::string& directive) {
  return directive == "send" || directive == "raw" || directive == "host" || directive == "call";
}

double MiB(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Keeps references to the scene, options, settings, report and stream that RunSoak holds, so it
// must not outlive that call.
class SoakLoop {
 public:
  SoakLoop(const SoakScene& scene, const SoakOptions& options, const host::ScenarioSettings& screen, SoakReport& report,
           std::ostream& progress)
      : scene_(scene), options_(options), screen_(screen), report_(report), progress_(progress) {}

  // A failure returned from here ends the soak early. The counts and samples gathered so far stay
  // in the report, but scene time, frames and events are filled in only on the way out of a full
  // run.
  host::StepResult Run(host::Scenario& s, const host::Args& args, const host::DirectiveTable& table) {
    // The one argument, when there is one, is the site's address. The stream and the reset steps
    // must get the same address, or a reset would set the scene up differently from the actions
    // around it.
    SoakActionStream stream(scene_, options_.seed, args.empty() ? std::string() : args[0].text,
                            screen_.screenWidth, screen_.screenHeight);
    resetSteps_ = ResetSteps(scene_, args.empty() ? std::string() : args[0].text);
    const double start = s.time();
    double nextSample = start + options_.warmupSeconds;
    // The limit is tested between actions, so the last action may run past it.
    while (s.time() - start < options_.sceneSeconds) {
      const SoakAction action = stream.Next();
      ++report_.actions;
      ++report_.kinds[action.kind];
      if (auto failure = Play(s, table, action.steps)) return host::StepResult::Fail(*failure);
      // Sampling itself uses up scene time, so the next mark is moved on past the present moment
      // instead of by one interval. With a mark at 600 s, an interval of 600 s and the clock at
      // 607 s after the sample, the next mark is 1200 s.
      if (s.time() >= nextSample) {
        if (auto failure = Sample(s, table, s.time() - start)) return host::StepResult::Fail(*failure);
        while (nextSample <= s.time()) nextSample += options_.sampleSeconds;
      }
    }
    // A last sample is added unless one was already taken at or past the end. With a warm-up and
    // an interval of 600 s, a 3600 s run has just sampled as it crossed 3600 s, while a 1500 s run
    // has samples near 600 and 1200 s and needs another. A run shorter than its warm-up gets this
    // sample alone.
    const bool sampledAtEnd = !report_.sampleTimes.empty() && report_.sampleTimes.back() >= options_.sceneSeconds;
    if (!sampledAtEnd)
      if (auto failure = Sample(s, table, s.time() - start)) return host::StepResult::Fail(*failure);
    report_.sceneSeconds = s.time() - start;
    // Frames are worked out from the time, not counted. Rounding keeps a quotient just under a
    // whole number from losing a frame: 3600 s at 1/60 s a frame gives 216000.
    report_.frames = std::llround(report_.sceneSeconds / s.frameSeconds());
    report_.events = static_cast<std::int64_t>(s.messages().size());
    return host::StepResult::Ok();
  }

 private:
  // Serves both the stream's actions and the reset before a sample. It returns a reason only when
  // a step is unknown or refused by its check, and the steps after that one are not played.
  std::optional<std::string> Play(host::Scenario& s, const host::DirectiveTable& table,
                                  const std::vector<SoakStep>& steps) {
    for (const SoakStep& step : steps) {
      const host::Directive* directive = table.Find(step.directive);
      if (directive == nullptr) return "the soak names no directive \"" + step.directive + "\"";
      // A generated step the runner refuses would drop out silently: that is the soak's own fault.
      if (auto why = directive->check(step.args))
        return "the soak made a step the runner refuses: " + step.directive + ": " + *why;
      // Counted after the check, so a refused step adds nothing. Host calls made by a sample's
      // reset steps count here too, though the reset is not counted as an action.
      if (CountsAsHostCall(step.directive)) ++report_.hostCommands;
      directive->run(s, step.args);  // a step's own failure (a tap on nothing) is part of the soak
    }
    return std::nullopt;
  }

  // Free memory is given back before each reading, so that it does not pass for growth. The two
  // minima are kept apart and may come from different readings.
  void Read(std::uint64_t& lowestResident, std::uint64_t& lowestHeap) {
    ReleaseFreeMemory();
    lowestResident = std::min(lowestResident, ResidentBytes().value_or(0));
    lowestHeap = std::min(lowestHeap, HeapInUseBytes());
  }

  // Samples are taken in the same state each time: the scene opened afresh with the visitor's set-up,
  // so that what a scene holds in one state or another (a photo on show, a route) is not taken for
  // growth, while a leak carries across the reload. The lowest reading over a few seconds counts.
  std::optional<std::string> Sample(host::Scenario& s, const host::DirectiveTable& table, double sceneTime) {
    if (auto failure = Play(s, table, resetSteps_)) return failure;
    // Starting from the largest value lets the first reading replace it, whatever it is.
    std::uint64_t resident = UINT64_MAX, heap = UINT64_MAX;
    // Eight readings, each after a wait of 0.5 s, spread the sample over 4 s of scene time.
    for (int i = 0; i < kSampleReadings; ++i) {
      if (auto failure = Play(s, table, {{"wait", {host::Token{"0.5", true, 1}}}})) return failure;
      Read(resident, heap);
    }
    const std::uint64_t bytes = resident;
    // One entry goes into each of the five sample lists, and the steps that can fail come before
    // the first of them. The lists therefore stay equal in length, which PrintReport needs when it
    // pairs times with readings by index.
    report_.sampleTimes.push_back(sceneTime);
    report_.residentBytes.push_back(bytes);
    report_.heapBytes.push_back(heap);
    // With no shared glyph cache the entry is 0, not left out, so the lists stay in step.
    report_.glyphBytes.push_back(s.module().Run([] {
      const GlyphCache* glyphs = SharedGlyphCache();
      return glyphs != nullptr ? static_cast<std::uint64_t>(glyphs->bytes()) : 0;
    }));
    report_.spanBytes.push_back(s.module().Run([] {
      return static_cast<std::uint64_t>(Engine::Current().Service<RenderService>().rasterizer().keptSpanBytes());
    }));
    progress_ << "soak " << scene_.name << ": " << std::fixed << std::setprecision(0) << sceneTime
              << " s of scene time, " << report_.actions << " actions, resident " << std::setprecision(1) << MiB(bytes)
              << " MiB, heap in use " << MiB(report_.heapBytes.back()) << " MiB" << std::endl;
    if (options_.memoryDetail) progress_ << "  " << ResidentBreakdown() << std::endl;
    return std::nullopt;
  }

  const SoakScene& scene_;
  const SoakOptions& options_;
  const host::ScenarioSettings& screen_;
  SoakReport& report_;
  std::ostream& progress_;
  std::vector<SoakStep> resetSteps_;
};

}  // namespace

// Fills a report whatever the outcome: a script that stops early still gets its log totals, its
// wall time and a verdict on the samples it took.
SoakReport RunSoak(const SoakScene& scene, const SoakOptions& options, std::ostream& progress) {
  SoakReport report;
  report.scene = scene.name;
  host::ScenarioSettings settings;
  settings.assetsDir = options.assetsDir;
  // The module's random numbers and the action stream start from the same seed.
  settings.seed = options.seed;
  settings.showLog = true;  // every line is formatted as a host would see it, and counted
  host::TempFolder output("lotusar-soak-");
  settings.outputDir = output.path();
  if (scene.site) settings.siteFile = options.assetsDir + "/config/site.json";

  SoakLoop loop(scene, options, settings, report, progress);
  host::DirectiveTable table = host::StandardDirectives();
  const host::DirectiveTable& standard = host::StandardDirectives();
  // The loop is handed the standard table, not the one that holds the soak directive, so a
  // generated step cannot start a soak inside the soak. The check accepts whatever arguments come,
  // since the address is there for some scenes only.
  table.Add({kSoakDirective, "[SITE]", "plays the soak's action stream", [](const host::Args&) { return std::nullopt; },
             [&](host::Scenario& s, const host::Args& args) { return loop.Run(s, args, standard); }});

  LogCounter counter(progress, options.showLog);
  std::ostream err(&counter);
  Discard discard;
  std::ostream out(&discard);
  const auto wallStart = std::chrono::steady_clock::now();
  const int code = host::RunScript("soak " + scene.name, SoakScript(scene, kSoakDirective), settings, out, err, table);
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  report.warnings = counter.warnings;
  report.errors = counter.errors;
  report.ran = code == host::kExitOk;
  // The runner's own lines have already gone to the progress stream through the counter, which is
  // what "see above" points to.
  if (!report.ran) report.failure = "the soak's script stopped (exit status " + std::to_string(code) + "; see above)";

  report.judgedHeap = options.judgeHeap;
  const std::vector<std::uint64_t>& judged = options.judgeHeap ? report.heapBytes : report.residentBytes;
  // The verdict rests on the chosen series less two caches that have fixed bounds, so that a cache
  // still filling up is not taken for a leak.
  const MemoryVerdict verdict =
      JudgeMemoryGrowth(LessBoundedCache(LessBoundedCache(judged, report.glyphBytes, kGlyphCacheBytes),
                                         report.spanBytes, Rasterizer::kKeptSpanBytes),
                        0, options.allowedGrowth);
  report.memoryFlat = verdict.flat;
  report.memoryGrowth = verdict.growth;
  // Worked out again on the untouched series for the report alone; it has no part in passing or
  // failing.
  report.rawMemoryGrowth = JudgeMemoryGrowth(judged, 0, options.allowedGrowth).growth;
  return report;
}

void PrintReport(const SoakReport& r, std::ostream& out) {
  out << std::fixed << std::setprecision(1) << "soak " << r.scene << ": " << (r.passed() ? "PASS" : "FAIL")
      << "  scene time " << r.sceneSeconds << " s (" << r.frames << " frames) in " << r.wallSeconds << " s wall; "
      << r.actions << " actions, " << r.hostCommands << " host calls, " << r.events << " events received, "
      << r.warnings << " warning and " << r.errors << " error log lines\n";
  out << "  actions:";
  for (const auto& [kind, n] : r.kinds) out << " " << kind << " " << n << ";";
  out << "\n  resident MiB at scene seconds:";
  for (std::size_t i = 0; i < r.residentBytes.size(); ++i)
    out << " " << std::setprecision(0) << r.sampleTimes[i] << ":" << std::setprecision(1) << MiB(r.residentBytes[i]);
  out << "\n  heap in use MiB:";
  for (std::uint64_t bytes : r.heapBytes) out << " " << std::setprecision(1) << MiB(bytes);
  out << "\n  of which glyph cache MiB:";
  for (std::uint64_t bytes : r.glyphBytes) out << " " << std::setprecision(1) << MiB(bytes);
  out << "\n  of which the renderer's span recordings MiB:";
  for (std::uint64_t bytes : r.spanBytes) out << " " << std::setprecision(1) << MiB(bytes);
  const std::vector<std::uint64_t>& judged = r.judgedHeap ? r.heapBytes : r.residentBytes;
  // A run that failed before its first sample has no first or last figure to print. Growth is kept
  // as a fraction, so 0.031 prints as 3.10 %.
  if (!judged.empty())
    out << "\n  " << (r.judgedHeap ? "heap in use" : "resident") << " after warm-up: " << MiB(judged.front())
        << " MiB, at the end " << MiB(judged.back()) << " MiB, peak growth " << std::setprecision(2)
         << r.rawMemoryGrowth * 100 << " %; less the glyph cache and the span recordings within their bounds " << r.memoryGrowth * 100 << " %"
        << (r.memoryFlat ? "" : " (over the limit)");
  if (!r.failure.empty()) out << "\n  " << r.failure;
  out << std::endl;
}

}  // namespace lotus::soak

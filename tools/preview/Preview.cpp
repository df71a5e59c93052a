/*
 * Runs the module in a desktop window, one frame per loop turn, until the window closes or the
 * frame limit is reached. RunPreview builds a PreviewRun, which opens the window, starts the
 * scenario and sends the start-up script down the same path as lines typed later. Each turn takes
 * window events and at most one terminal line, follows a resize, times the module's frame and
 * shows the result. Work on the current engine or device goes through the module's Run, so the
 * scenario has to exist before any of it.
 */
#include "tools/preview/Preview.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <ostream>
#include <thread>

#include "navigation/NavigationSettings.h"
#include "platform/core/NumberFormat.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "platform/media/PngWriter.h"
#include "platform/render/RenderService.h"
#include "tools/host/Directive.h"
#include "tools/host/RunSite.h"
#include "tools/host/Scenario.h"
#include "tools/host/TempFolder.h"
#include "tools/preview/FrameTimes.h"
#include "tools/preview/InputRouter.h"
#include "tools/preview/PreviewWindow.h"
#include "tools/preview/RenderClock.h"
#include "tools/preview/SidePanel.h"

namespace lotus::preview {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameSeconds = 0.1;  // a stall does not throw the scene forward
// Counted in scene time, not wall time, because UpdateStatus compares it with the scenario's
// clock.
constexpr double kStatusSeconds = 0.5;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Lines the terminal types, read without blocking the frames.
class TerminalLines {
 public:
  // Takes in the bytes waiting on standard input and returns the lines they complete, in order. A
  // part without its newline stays in pending_ for a later call: "a", newline, "b" gives "a" and
  // keeps "b".
  std::vector<std::string> Poll() {
    std::vector<std::string> lines;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (open_ && ::poll(&p, 1, 0) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        // End of input and a read error both close the source for good; input at its end keeps
        // reporting as readable, so later calls must not ask again.
        open_ = false;
        break;
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
      lines.push_back(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    return lines;
  }

 private:
  bool open_ = true;
  std::string pending_;
};

// Members are destroyed in reverse order of declaration, so input_ goes before the scenario it was
// built on, and the scenario before its data folder and the site service. The options and both
// streams are references and must outlive the run.
class PreviewRun {
 public:
  PreviewRun(const PreviewOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err), directives_(host::StandardDirectives()) {
    directives_.Add(WindowShotDirective());
  }

  int Run();

 private:
  bool StartModule();
  // Runs directives as a scenario would; false when one is malformed or fails (said on the terminal
  // and the command line).
  bool RunDirectives(const std::string& text, const std::string& source, int firstLine = 1);
  void HandleEvents();
  void HandleCommandKey(const SDL_Event& e);
  void FollowWindowSize();
  void TimeModuleFrame(double dt, FrameSample& sample);
  void ListNewEvents();
  void UpdateStatus(const FrameSample& sample);
  void Screenshot();
  bool SaveWindow(const std::string& path, std::string* error);
  host::Directive WindowShotDirective();

  const PreviewOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  host::DirectiveTable directives_;  // the runner's, and the window's own
  host::RunSite site_;
  std::optional<host::TempFolder> dataDir_;
  std::unique_ptr<host::Scenario> scenario_;
  std::unique_ptr<InputRouter> input_;
  PreviewWindow window_;
  SidePanel panel_;
  CommandLine command_;
  TerminalLines terminal_;
  FrameTimes times_;
  RenderClock renderClock_;
  std::size_t listed_ = 0;
  int screenW_ = 0, screenH_ = 0;
  int shots_ = 0;
  int terminalLines_ = 0;
  std::deque<std::string> typed_;
  bool quit_ = false;
  double statusDue_ = 0;
  std::size_t statusFrom_ = 0;
};

// Starts the site service first, so that its failure ends the run before a scenario is made, then
// builds the render clock's hook and the input router on the scenario. On false the reason is
// already on err_.
bool PreviewRun::StartModule() {
  host::ScenarioSettings settings;
  settings.screenWidth = screenW_ = options_.viewWidth;
  settings.screenHeight = screenH_ = options_.viewHeight;
  settings.assetsDir = options_.assetsDir;
  settings.showLog = options_.showLog;
  settings.siteFile = options_.siteFile;
  settings.siteTime = options_.siteTime;
  settings.outputDir = options_.outputDir;
  settings.renderer = options_.renderer;
  if (options_.site) {
    std::ostringstream why;
    if (!site_.Start(options_.siteFile, options_.siteTime, why)) {
      // The runner's site start-up names the runner; here the preview is the one talking.
      std::string text = why.str();
      // Only the 12 characters of the name are swapped, so the colon and space stay:
      // "lotusar-host: x" becomes "lotusar-preview: x".
      if (text.rfind("lotusar-host: ", 0) == 0) text.replace(0, 12, "lotusar-preview");
      err_ << text;
      return false;
    }
  }
  dataDir_.emplace("lotusar-preview-");
  settings.dataDir = dataDir_->path();
  scenario_ = std::make_unique<host::Scenario>(settings, out_, err_);
  site_.Configure(scenario_->module());
  scenario_->module().Run([&] {
    if (options_.site) {
      NavigationSettings& nav = NavigationSettings::Current();
      VirtualDevice::Current().At(nav.testLat(), nav.testLon());
    }
    renderClock_.Attach(Engine::Current());
  });
  input_ = std::make_unique<InputRouter>(*scenario_, err_);
  return true;
}

// Parses the whole text before running any of it, so one malformed line stops them all. A failing
// step ends the run there, but the steps before it have already taken effect. The note keeps only
// the last message, while err_ gets each one.
bool PreviewRun::RunDirectives(const std::string& text, const std::string& source, int firstLine) {
  const std::string substituted = options_.site ? site_.Substitute(text) : text;
  const host::ParsedScript script = host::ParseScript(substituted, directives_);
  for (const host::ParseError& e : script.errors) {
    err_ << source << ":" << e.line + firstLine - 1 << ": " << e.message << '\n';
    command_.SetNote(e.message);
  }
  if (!script.ok()) return false;
  for (const host::Statement& statement : script.statements) {
    const host::StepResult result = statement.directive->run(*scenario_, statement.args);
    if (result.failure) {
      err_ << source << ":" << statement.line + firstLine - 1 << ": " << *result.failure << '\n';
      command_.SetNote(*result.failure);
      return false;
    }
  }
  // The start-up script has many lines, so its note names the scene instead. Other notes quote the
  // text as typed, before ${SITE} was filled in.
  if (!script.statements.empty()) command_.SetNote(source == "start-up" ? "opened " + options_.scene : "ran: " + text);
  return true;
}

// Handles the editing keys; the letters come as SDL_TEXTINPUT events. Enter empties the line
// before running it, and a failure only leaves a note, so the preview goes on. Escape and Tab keep
// the text.
void PreviewRun::HandleCommandKey(const SDL_Event& e) {
  switch (e.key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      const std::string line = command_.Take();
      if (!line.empty()) {
        err_ << "> " << line << '\n';
        RunDirectives(line, "command");
      }
      break;
    }
    case SDLK_BACKSPACE: command_.Backspace(); break;
    case SDLK_ESCAPE:
    case SDLK_TAB:
      command_.SetFocused(false);
      SDL_StopTextInput();
      break;
    default: break;
  }
}

void PreviewRun::HandleEvents() {
  const WindowLayout layout = window_.layout();
  for (SDL_Event e; SDL_PollEvent(&e);) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_->ReleaseAll();
    // Tested before the command line's focus, so F12 also works while typing; the repeat test
    // gives one screenshot per press.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && e.key.repeat == 0) {
      Screenshot();
      continue;
    }
    if (command_.focused()) {
      if (e.type == SDL_TEXTINPUT) command_.Type(e.text.text);
      else if (e.type == SDL_KEYDOWN) HandleCommandKey(e);
      if (e.type == SDL_TEXTINPUT || e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) continue;
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_TAB) {
      // Once the command line has focus it swallows key releases, so held keys are let go before
      // it takes over.
      input_->ReleaseAll();
      command_.SetFocused(true);
      SDL_StartTextInput();
      continue;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN && layout.command.Contains(e.button.x, e.button.y)) {
      input_->ReleaseAll();
      command_.SetFocused(true);
      SDL_StartTextInput();
      continue;
    }
    // Comes after the command line's turn, so a held Backspace repeats there while the router sees
    // a held key go down once.
    if (e.type == SDL_KEYDOWN && e.key.repeat != 0) continue;
    input_->Handle(e, layout);
  }
}

void PreviewRun::FollowWindowSize() {
  const Box view = window_.layout().view;
  if (view.w == screenW_ && view.h == screenH_) return;
  screenW_ = view.w;
  screenH_ = view.h;
  scenario_->module().Run([&] { Device::Current().SetScreenSize(screenW_, screenH_); });
}

// Fills in two times: the whole Frame call and, from the phase handlers of renderClock_, its
// render part. The request for a screen frame is made before the clock starts and is not counted.
void PreviewRun::TimeModuleFrame(double dt, FrameSample& sample) {
  Module& module = scenario_->module();
  module.Run([] { Engine::Current().Service<RenderService>().RequestScreenFrame(); });
  const Clock::time_point start = Clock::now();
  renderClock_.Reset();
  module.Frame(dt);
  sample.module = Ms(Clock::now() - start);
  sample.render = renderClock_.lastMs();
}

// Relies on the message list only growing: listed_ remembers how far earlier frames got, so with 5
// listed and 7 present just the last two are added.
void PreviewRun::ListNewEvents() {
  const auto& messages = scenario_->messages();
  for (; listed_ < messages.size(); ++listed_) panel_.AddEvent(messages[listed_].time, messages[listed_].text);
}

// Rebuilds the status at most once per kStatusSeconds, from the median of the frames since the
// last rebuild. The current frame is not among them, as Run adds its sample after this call.
void PreviewRun::UpdateStatus(const FrameSample& last) {
  const double now = scenario_->time();
  if (now < statusDue_) return;
  statusDue_ = now + kStatusSeconds;
  const FrameSample m = times_.Median(statusFrom_);
  statusFrom_ = times_.count();
  std::string scene, visitor;
  scenario_->module().Run([&] {
    scene = Engine::Current().activeSceneName();
    const VirtualDevice& v = VirtualDevice::Current();
    visitor = "visitor " + FormatFixed(v.latitude(), 6) + " " + FormatFixed(v.longitude(), 6) + ", heading " +
              FormatFixed(v.heading(), 0) + "°";
  });
  // The total leaves out the sleep that caps the rate, so a median of 8 ms reads 125 fps even when
  // 60 are shown. A zero total is kept out of the division.
  const double fps = m.total > 0 ? 1000.0 / m.total : 0;
  panel_.SetStatus({"scene " + scene + ", screen " + std::to_string(screenW_) + "x" + std::to_string(screenH_), visitor,
                    FormatFixed(fps, 0) + " fps possible: frame " + FormatFixed(m.total, 1) + " ms, render " +
                        FormatFixed(m.render, 1) + " ms",
                    "mouse: a finger; right drag: pinch; wheel: turn",
                    "W/A/S/D/Q/E/R: debug panel keys; F12: screenshot"});
}

// Writes a pair, preview-1.png and preview-1-window.png for the first press. The counter moves on
// even when writing fails, and a failed view picture skips the window one.
void PreviewRun::Screenshot() {
  ++shots_;
  const std::string stem = "preview-" + std::to_string(shots_);
  const std::string viewPath = scenario_->OutputPath(stem + ".png");
  const std::string windowPath = scenario_->OutputPath(stem + "-window.png");
  std::string error;
  bool ok = !viewPath.empty() && !windowPath.empty();
  scenario_->module().Run([&] {
    ok = ok && WritePngFile(viewPath, Engine::Current().Service<RenderService>().Screen().color, PngChannels::Rgb, &error);
  });
  ok = ok && SaveWindow(windowPath, &error);
  const std::string note = ok ? "screenshot " + viewPath + " " + windowPath : "screenshot not written: " + error;
  err_ << note << '\n';
  command_.SetNote(note);
}

bool PreviewRun::SaveWindow(const std::string& path, std::string* error) {
  return WritePngFile(path, window_.Capture(), PngChannels::Rgb, error);
}

// The second lambda keeps a pointer to this run, so the directive is usable only while the run
// that owns the table exists.
host::Directive PreviewRun::WindowShotDirective() {
  return {"window-screenshot", "FILE",
          "write a PNG of the whole preview window as last shown (view, events, command line) to FILE (a relative "
          "name under --output-dir)",
          [](const host::Args& args) -> std::optional<std::string> {
            if (args.size() != 1) return "window-screenshot: one FILE (usage: window-screenshot FILE)";
            return host::Scenario::CheckOutputName(args[0].text);
          },
          [this](host::Scenario& s, const host::Args& args) {
            std::string error;
            const std::string path = s.OutputPath(args[0].text);
            if (path.empty() || !SaveWindow(path, &error))
              return host::StepResult::Fail("window-screenshot: " + args[0].text + " not written: " + error);
            return host::StepResult::Ok();
          }};
}

int PreviewRun::Run() {
  std::string content;
  if (!options_.content.empty()) {
    std::ifstream file(options_.content, std::ios::binary);
    if (!file) {
      err_ << "lotusar-preview: --content: cannot read " << options_.content << '\n';
      return 1;
    }
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::string error;
  if (!window_.Open(options_.viewWidth, options_.viewHeight, &error)) {
    err_ << "lotusar-preview: no window: " << error << '\n';
    return 2;
  }
  if (!StartModule()) return 1;
  if (!RunDirectives(StartupScript(options_, content), "start-up")) return 1;

  const double minFrame = options_.maxFps > 0 ? 1.0 / options_.maxFps : 0;
  Clock::time_point last = Clock::now();
  while (!quit_ && (options_.frames == 0 || static_cast<long>(times_.count()) < options_.frames)) {
    const Clock::time_point start = Clock::now();
    // Measured from start to start, so it includes the sleep of the turn before. The scene moves
    // by real time up to the cap: a stall of 0.4 s advances it by 0.1 s.
    const double dt = std::min(std::chrono::duration<double>(start - last).count(), kMaxFrameSeconds);
    last = start;
    FrameSample sample;
    HandleEvents();
    // One typed line a frame, so the window shows what each line did before the next one runs.
    for (std::string& line : terminal_.Poll()) typed_.push_back(std::move(line));
    if (!typed_.empty()) {
      RunDirectives(typed_.front(), "terminal", ++terminalLines_);
      typed_.pop_front();
    }
    FollowWindowSize();
    TimeModuleFrame(dt, sample);
    ListNewEvents();
    UpdateStatus(sample);
    const WindowLayout layout = window_.layout();
    const Clock::time_point presentStart = Clock::now();
    scenario_->module().Run([&] {
      window_.Present(Engine::Current().Service<RenderService>().Screen().color,
                      panel_.Draw(layout.panel.w, layout.panel.h), command_.Draw(layout.command.w, layout.command.h));
    });
    const Clock::time_point end = Clock::now();
    sample.present = Ms(end - presentStart);
    sample.total = Ms(end - start);
    times_.Add(sample);
    const double spent = std::chrono::duration<double>(end - start).count();
    if (spent < minFrame) std::this_thread::sleep_for(std::chrono::duration<double>(minFrame - spent));
  }
  err_ << "lotusar-preview: " << times_.Summary(screenW_, screenH_) << '\n';
  return 0;
}

}  // namespace

// Turns an exception into a message and status 1. The run lives inside the try block, so its
// window and scenario are already gone when the message is printed.
int RunPreview(const PreviewOptions& options, std::ostream& out, std::ostream& err) {
  try {
    PreviewRun run(options, out, err);
    return run.Run();
  } catch (const std::exception& e) {
    err << "lotusar-preview: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace lotus::preview

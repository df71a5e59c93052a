#include "tools/host/Scenario.h"

#include <filesystem>

#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "bridge/HostMessage.h"
#include "platform/core/NumberFormat.h"
#include "platform/device/Device.h"
#include "module/RendererChoice.h"
#include "platform/net/PendingWork.h"

namespace lotus::host {

namespace {

constexpr const char* kLevelTags[] = {"I", "W", "E"};

// The JSON form keeps the scene time at the printed precision, not the clock's binary noise.
double Millis(double t) { return std::round(t * 1000) / 1000; }

// Texts from the module are bytes; the JSON output must stay valid whatever they hold.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

std::string_view OutboundMessage::event() const {
  std::string_view t(text);
  return t.substr(0, t.find(HostMessage::kSeparator));
}

std::string_view OutboundMessage::payload() const {
  std::string_view t(text);
  const std::size_t at = t.find(HostMessage::kSeparator);
  return at == std::string_view::npos ? std::string_view() : t.substr(at + HostMessage::kSeparator.size());
}

Scenario::LogRoute::LogRoute(bool show, std::ostream& err) : wasEnabled_(Log::Enabled()) {
  Log::Sink sink = [](LogLevel, std::string_view) {};
  if (show)
    sink = [&err](LogLevel level, std::string_view line) {
      err << "[lotusar " << kLevelTags[static_cast<int>(level)] << "] " << line << '\n';
    };
  previous_ = Log::SetSink(std::move(sink));
  // A run starts as a fresh module does: logging on until the host switches it off.
  Log::SetEnabled(true);
}

Scenario::LogRoute::~LogRoute() {
  Log::SetSink(std::move(previous_));
  Log::SetEnabled(wasEnabled_);
}

Scenario::Scenario(const ScenarioSettings& settings, std::ostream& out, std::ostream& err)
    : out_(out),
      outputDir_(settings.outputDir),
      json_(settings.json),
      frameSeconds_(1.0 / settings.frameRate),
      frameRate_(settings.frameRate),
      logRoute_(settings.showLog, err) {
  ModuleConfig config;
  config.assetsDir = settings.assetsDir;
  config.dataDir = settings.dataDir;
  config.screenWidth = settings.screenWidth;
  config.screenHeight = settings.screenHeight;
  config.seed = settings.seed;
  module_ = std::make_unique<Module>(config);
  engine_ = &module_->engine();
  module_->UseLocalHost().RegisterHost(kHostClass, kHostField, [this](const std::string& text) { Receive(text); });
  std::string error;
  if (settings.renderer != "software" && !UseRenderer(*engine_, settings.renderer, &error))
    err << "lotusar-host: --renderer " << settings.renderer << ": " << error << "; pictures are drawn in software\n";
}

Scenario::~Scenario() { module_.reset(); }

std::int64_t Scenario::FramesFor(double seconds) const {
  if (!(seconds > 0)) return 0;
  return std::llround(seconds * frameRate_);
}

void Scenario::Frame() {
  Settle();
  module_->Frame(frameSeconds_);
}

// The requests and jobs under way finish before the frame, however fast this machine runs frames and
// however slowly a loopback server answers, so a run gives the same output every time. Waiting before
// the frame rather than after it covers what the previous frame started and what a directive started
// between frames (a click, a tap) alike.
void Scenario::Settle() {
  const PendingWork left = module_->Run([] { return PendingWork::WaitFor(kNetworkWaitSeconds); });
  if (!left.jobsDone) Log::Warning("a job is still running after the runner's wait; the run goes on without it");
  if (!left.requestsDone)
    Log::Warning("a web request is still running after the runner's wait; the run goes on without it");
}

void Scenario::RunFrames(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) Frame();
}

bool Scenario::RunUntil(std::int64_t maxFrames, const std::function<bool()>& done) {
  if (done()) return true;
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    Frame();
    if (done()) return true;
  }
  return false;
}

void Scenario::HostCall(const std::string& object, const std::string& operation, const std::string& text) {
  module_->PostHostCall(object, operation, text);
  Frame();
}

void Scenario::Receive(const std::string& text) {
  OutboundMessage message{engine_->time(), text};
  if (json_) {
    nlohmann::json line = {{"t", Millis(message.time)},
                           {"event", std::string(message.event())},
                           {"payload", std::string(message.payload())}};
    out_ << Dump(line) << '\n';
  } else {
    out_ << FormatFixed(message.time, 3) << ' ' << text << '\n';
  }
  // Flushed per line so the messages interleave with the log and failures in the order they happened.
  out_.flush();
  messages_.push_back(std::move(message));
}

void Scenario::Print(std::string_view text) {
  if (json_) out_ << Dump({{"t", Millis(time())}, {"print", std::string(text)}}) << '\n';
  else out_ << text << '\n';
  out_.flush();
}

std::optional<std::string> Scenario::CheckOutputName(const std::string& name) {
  const std::filesystem::path path(name);
  if (name.empty()) return std::string("the file name is empty");
  if (path.is_absolute()) return "\"" + name + "\" is an absolute path: name a file inside the output folder";
  const std::filesystem::path normal = path.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..")
    return "\"" + name + "\" leads out of the output folder: name a file inside it";
  if (!path.has_filename() || normal == ".") return "\"" + name + "\" names a folder, not a file";
  return std::nullopt;
}

std::string Scenario::OutputPath(const std::string& name) const {
  if (auto why = CheckOutputName(name)) {
    Log::Warning(Cat("output ", *why));
    return {};
  }
  const std::filesystem::path path(name);
  if (outputDir_.empty()) return name;
  std::error_code ec;
  std::filesystem::create_directories(outputDir_, ec);
  if (ec) {
    Log::Warning(Cat("output folder ", outputDir_, " cannot be made: ", ec.message()));
    return {};
  }
  return (std::filesystem::path(outputDir_) / path).string();
}

bool Scenario::Touch(int finger, HostTouchPhase phase, float x, float y) {
  Module& m = *module_;
  // A phone's host counts from the top of the screen.
  const float fromTop = m.Run([] { return static_cast<float>(Device::Current().screenHeight()); }) - y;
  const std::int64_t at = std::llround(time() * 1e9);
  return m.Submit(64, [&] { return m.feed().Touch(finger, static_cast<int>(phase), x, fromTop, at); }).queued();
}

}  // namespace lotus::host

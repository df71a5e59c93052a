#pragma once
// The running side of a script: one module, the in-process host app that receives its messages, the
// frame clock, and the cursor that `expect` moves through the messages received so far.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/Module.h"
#include "platform/core/Log.h"

namespace lotus::host {

// The host app the runner plays: the class and static field a script names to the channel.
inline constexpr const char* kHostClass = "com.lotusar.demo.HostActivity";
inline constexpr const char* kHostField = "instance";
// Wall time a frame waits for the web requests under way; a server that never answers costs this once
// per frame, and the run goes on.
inline constexpr double kNetworkWaitSeconds = 5.0;
// The slowest answers --site-delay-ms may ask for: well within the wait, so none is lost to it.
inline constexpr int kMaxSiteDelayMs = 2000;

struct ScenarioSettings {
  int frameRate = 30;
  std::uint64_t seed = 0x5EED;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string assetsDir = "assets";
  std::string dataDir;
  bool showLog = false;  // module log lines to the error stream
  bool json = false;     // one JSON object per output line
  std::string siteFile;  // run the demo site service with this site (empty: none)
  std::string siteTime;  // the site's clock as the POI list gives it (empty: the local time)
  int siteDelayMs = 0;   // the site waits this long before every answer; the output stays the same
  std::string outputDir;  // where pictures named by a relative path go (empty: the working folder)
  std::string renderer = "software";  // or "gles": the GPU draws the pictures
};

struct OutboundMessage {
  double time = 0;   // the module's scene time when the host received it
  std::string text;  // exactly what the host received
  // The name before the first separator (the whole text without one) and everything after it.
  std::string_view event() const;
  std::string_view payload() const;
};

class Scenario {
 public:
  Scenario(const ScenarioSettings& settings, std::ostream& out, std::ostream& err);
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  Module& module() { return *module_; }
  double time() const { return engine_->time(); }
  double frameSeconds() const { return frameSeconds_; }
  // Whole frames closest to `seconds` of scene time, at least 0.
  std::int64_t FramesFor(double seconds) const;

  // The wait for the web requests and jobs under way (at most kNetworkWaitSeconds of wall time each),
  // then one frame.
  void Frame();
  void RunFrames(std::int64_t count);
  // Runs frames one at a time until `done` holds (asked before the first frame too) or `maxFrames`
  // have run. Returns whether it holds.
  bool RunUntil(std::int64_t maxFrames, const std::function<bool()>& done);
  // Queues a host call as a host app would, then runs the one frame that delivers it.
  void HostCall(const std::string& object, const std::string& operation, const std::string& text);
  // One finger's step as a phone's host sends it, through the device feed, for the next frame: (x, y)
  // in pixels from the bottom left, as scripts write them. False when the feed refused it (logged).
  bool Touch(int finger, HostTouchPhase phase, float x, float y);

  const std::vector<OutboundMessage>& messages() const { return messages_; }
  // Index of the first message that `expect` has not passed over yet.
  std::size_t cursor() const { return cursor_; }
  void SetCursor(std::size_t next) { cursor_ = next; }

  // A line for the person reading the run (a JSON object with --json).
  void Print(std::string_view text);
  // Where a picture the script names is written: under the output folder (the working folder without
  // one), which is made when missing. Empty (logged) when the folder cannot be made or the name would
  // lead out of it.
  std::string OutputPath(const std::string& name) const;
  // Why a picture cannot be written under the name, or none: a name must stay inside the output
  // folder, so no absolute path and no ".." that climbs out of it.
  static std::optional<std::string> CheckOutputName(const std::string& name);

 private:
  // Log routing is process-wide: taken over for the run and handed back after the module is gone.
  class LogRoute {
   public:
    LogRoute(bool show, std::ostream& err);
    ~LogRoute();

   private:
    Log::Sink previous_;
    bool wasEnabled_;
  };

  void Receive(const std::string& text);
  void Settle();

  std::ostream& out_;
  std::string outputDir_;
  bool json_;
  double frameSeconds_;
  int frameRate_;
  LogRoute logRoute_;
  std::vector<OutboundMessage> messages_;
  std::size_t cursor_ = 0;
  std::unique_ptr<Module> module_;  // last: it goes first, while everything it may call into still exists
  // The module's engine, read by messages the module sends while it is being torn down too.
  Engine* engine_ = nullptr;
};

}  // namespace lotus::host

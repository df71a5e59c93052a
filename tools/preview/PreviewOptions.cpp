/*
 * Turns the command line into a checked PreviewOptions and writes those options out as the
 * directives a run starts with. ParsePreviewCommandLine lets CLI11 fill the fields, then tests
 * what CLI11 was not told to: the size, the scene, the AR state and the renderer. StartupScript
 * relies on that, because it takes the scene's command from OpeningCommand without testing for
 * none. A failed check gives status 2 and the reason on err.
 */
#include "tools/preview/PreviewOptions.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <sstream>

#include "bridge/APIBridge.h"
#include "platform/core/Parse.h"
#include "platform/device/ARService.h"
#include "tools/host/Scenario.h"

namespace lotus::preview {

namespace {

constexpr int kMaxViewSide = 8192;
constexpr const char* kOpen = "Open";

// The bridge's opening commands are "Open" + the scene's name, except that of "Q&AScene".
std::string CommandOf(const std::string& scene) {
  if (scene == "Q&AScene") return "OpenQnAScene";
  return kOpen + scene;
}

// Both sides must lie between 16 and kMaxViewSide, ends included. Width and height are written
// only when the whole text is good, so "540x9" changes neither.
bool ReadSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto w = ParseInt32(std::string_view(text).substr(0, x));
  auto h = ParseInt32(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < 16 || *h < 16 || *w > kMaxViewSide || *h > kMaxViewSide) return false;
  width = *w;
  height = *h;
  return true;
}

// A directive argument that keeps blanks, quotes and backslashes as they are. A directive is one
// line, so line breaks (blanks to JSON) become spaces.
std::string Quote(const std::string& text) {
  // For example, say "hi" becomes "say \"hi\"" with the outer quotes added, and a carriage return
  // with a line feed becomes two spaces.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

// Accepts a scene's name or its command and gives the command for both, so ARNaviScene and
// OpenARNaviScene end alike.
std::optional<std::string> OpeningCommand(const std::string& scene) {
  for (const std::string& name : APIBridge::SceneNames())
    if (scene == name || scene == CommandOf(name)) return CommandOf(name);
  return std::nullopt;
}

std::string SceneList() {
  std::string list;
  for (const std::string& name : APIBridge::SceneNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

ParsedOptions ParsePreviewCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"lotusar-preview: a window on the Lotus AR module, played with the mouse and the keys."};
  PreviewOptions o;
  std::string size = "540x960";
  // Stays empty when --site is given without a file; app.count below tells that from no --site at
  // all.
  std::string site;
  app.add_option("--size", size, "the visitor's screen inside the window, WxH pixels")->default_val("540x960");
  app.add_option("--assets", o.assetsDir, "the assets folder")->default_val("assets");
  app.add_option("--site", site,
                 "run the demo site service on a free loopback port with the site of FILE (default "
                 "assets/config/site.json); the visitor starts at its test location")
      ->expected(0, 1)
      ->default_str("");
  app.add_option("--site-time", o.siteTime, "the site service's clock, yyyy-MM-dd HH:mm:ss or ISO 8601");
  app.add_option("--scene", o.scene, "the scene to open, by name (" + SceneList() + ") or by its command")
      ->default_val("ARNaviScene");
  app.add_option("--content", o.content, "a file whose text goes with the opening command (quiz or catch JSON)");
  app.add_option("--device", o.device, "the device model the phone reports");
  app.add_option("--ar", o.ar, "what the phone's AR framework does: unsupported, none, ready or tracking");
  app.add_option("--camera", o.camera, "a PNG or JPEG file that every camera sees");
  app.add_option("--output-dir", o.outputDir, "where the screenshot key (F12) writes (default: the working folder)");
  app.add_option("--renderer", o.renderer, "what draws the visitor's screen: software (the default) or gles (the GPU)")
      ->default_val("software");
  app.add_option("--max-fps", o.maxFps, "frames per second at most; 0 runs frames as fast as they come")
      ->check(CLI::Range(0, 1000))
      ->default_val(60);
  app.add_option("--frames", o.frames, "close after this many frames and print the frame times")
      ->check(CLI::Range(0L, 100'000'000L));
  app.add_flag("--log", o.showLog, "module log lines to standard error");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    err << "lotusar-preview: " << e.what() << "\nRun with --help for the usage.\n";
    return {std::nullopt, 2};
  }
  auto bad = [&err](const std::string& why) {
    err << "lotusar-preview: " << why << '\n';
    return ParsedOptions{std::nullopt, 2};
  };
  if (!ReadSize(size, o.viewWidth, o.viewHeight))
    return bad("--size: \"" + size + "\" is not WxH with sides from 16 to " + std::to_string(kMaxViewSide));
  if (!OpeningCommand(o.scene)) return bad("--scene: no scene \"" + o.scene + "\" (" + SceneList() + ")");
  // Needed only for the check: the text in o.ar is what goes on to the script.
  ARSupport support;
  if (!o.ar.empty() && !ParseARSupport(o.ar, support))
    return bad("--ar: \"" + o.ar + "\" is not unsupported, none, ready or tracking");
  if (o.renderer != "software" && o.renderer != "gles")
    return bad("--renderer: \"" + o.renderer + "\" is not software or gles");
  if (app.count("--site") > 0) {
    o.site = true;
    // With --assets demo and a bare --site this gives demo/config/site.json.
    o.siteFile = site.empty() ? o.assetsDir + "/config/site.json" : site;
  }
  return {o, 0};
}

// The phone and the site's address are set before the opening command, so the scene opens with
// them in place. The scene must be one that OpeningCommand knows; ARNaviScene without content ends
// the script with "send OpenARNaviScene".
std::string StartupScript(const PreviewOptions& o, const std::string& content) {
  std::ostringstream s;
  s << "host SetAndroidClassName " << host::kHostClass << '\n';
  s << "host SetAndroidActivityName " << host::kHostField << '\n';
  if (!o.device.empty()) s << "model " << Quote(o.device) << '\n';
  // Goes without quotes, since the command line admits only four plain words here.
  if (!o.ar.empty()) s << "ar " << o.ar << '\n';
  if (!o.camera.empty()) s << "camera " << Quote(o.camera) << '\n';
  // RunDirectives fills in ${SITE} only when the site option is set, so the line is written under
  // the same condition.
  if (o.site) s << "send SetAPIDomain ${SITE}\n";
  s << "send " << *OpeningCommand(o.scene);
  if (!content.empty()) s << ' ' << Quote(content);
  s << '\n';
  return s.str();
}

}  // namespace lotus::preview

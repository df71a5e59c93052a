#pragma once
// The command line of lotusar-preview, and the runner directives that set the virtual phone up and
// open the scene it asks for, so that a start in the window is a scenario's first lines.
#include <iosfwd>
#include <optional>
#include <string>

namespace lotus::preview {

struct PreviewOptions {
  int viewWidth = 540;  // the visitor's screen inside the window, portrait 9:16
  int viewHeight = 960;
  std::string assetsDir = "assets";
  std::string siteFile;  // run the demo site service with this site (empty: none)
  bool site = false;
  std::string siteTime;
  std::string scene = "ARNaviScene";
  std::string content;  // a file whose text goes with the scene's opening command (quiz or catch JSON)
  std::string device;   // the device model the phone reports
  std::string ar;       // unsupported|none|ready|tracking (empty: the virtual phone's default)
  std::string camera;   // a picture file every camera sees
  std::string outputDir;  // where the screenshot key writes
  std::string renderer = "software";
  int maxFps = 60;  // 0: as fast as frames come
  long frames = 0;  // stop after this many frames (0: when the window closes)
  bool showLog = false;
};

// The opening command of a scene, by its name ("Q&AScene") or by the command itself
// ("OpenQnAScene"); none for a name that is neither.
std::optional<std::string> OpeningCommand(const std::string& scene);
// The twelve scene names, comma-separated, for messages.
std::string SceneList();

// The options, or the process's exit status when there is nothing to run (help: 0, bad option: 2,
// with the reason on `err`).
struct ParsedOptions {
  std::optional<PreviewOptions> options;
  int exitCode = 0;
};
ParsedOptions ParsePreviewCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The directives that name the host app, set the phone up and open the scene. `content` is the text
// that goes with the opening command (empty: none); ${SITE} stands for the site service's address.
std::string StartupScript(const PreviewOptions& options, const std::string& content);

}  // namespace lotus::preview

/*
 * Turns the command line into ScenarioSettings and hands them with the script to RunScriptFile,
 * whose result becomes the exit status. After parsing, the checks run in a fixed order: screen,
 * assets, site file, site time, data folder. The first one that fails writes a message to err and
 * returns kExitMalformed before the script is opened here. The assets folder must be settled
 * before the site file, whose default lies inside it. Creating the data folder comes last, so an
 * option refused earlier leaves no new folder behind.
 */
#include "tools/host/CommandLine.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <ostream>

#include "navigation/OpeningHours.h"
#include "platform/core/Parse.h"
#include "tools/host/Arguments.h"
#include "tools/host/ScenarioRunner.h"

namespace lotus::host {

namespace {

// Splits at the first x or X: "1080x1920" has it at index 4, which gives the sides "1080" and
// "1920". Width and height are written only when both sides are whole numbers from 1 to
// kMaxScreenSide, so a refused text leaves the settings as they were.
bool ReadScreen(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto w = ParseInt32(std::string_view(text).substr(0, x));
  auto h = ParseInt32(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) return false;
  width = *w;
  height = *h;
  return true;
}

}  // namespace

std::optional<std::string> DefaultAssetsDir(const std::string& scriptPath) {
  namespace fs = std::filesystem;
  // With an error_code, is_directory answers false for a path it cannot examine instead of
  // throwing, so the search goes on to the next candidate.
  std::error_code ec;
  if (fs::is_directory("assets", ec)) return "assets";
  const fs::path besideScripts = AssetsBesideScript(scriptPath);
  if (fs::is_directory(besideScripts, ec)) return besideScripts.string();
  return std::nullopt;
}

// The path is made absolute first because a bare "x.scn" has no parent to climb to. Run from
// /work/scenarios it becomes /work/scenarios/x.scn, two steps up is /work, and the result is
// /work/assets. The folder need not exist; the error message for a missing one prints this path
// too.
std::filesystem::path AssetsBesideScript(const std::string& scriptPath) {
  return std::filesystem::absolute(scriptPath).parent_path().parent_path() / "assets";
}

// The directive lines come from the table, so a new directive appears here by itself. The rest is
// fixed text that must be kept in step by hand with the parser, the output format and the exit
// codes.
std::string UsageFooter(const DirectiveTable& table) {
  return "Script: one directive per line. Arguments are separated by blanks; a double quote at the start of an\n"
         "argument keeps blanks in it (\\\" and \\\\ are its escapes, \"\" is an empty argument). A # at the start of\n"
         "an argument, outside quotes, starts a comment. The whole script is checked before any line runs.\n"
         "The message separator is written \\?/ (backslash, question mark, slash).\n"
         "host, send, raw and call queue a host call, as a host app does, and then run one frame, which\n"
         "delivers it. An unquoted \"within\" after the first argument of expect or expect-scene starts the\n"
         "time-out; quote it to use the word as a value.\n"
         "\n"
         "Directives:\n" +
         table.Usage() +
         "\n"
         "Output: one line per message the host app receives, \"<scene time, 3 decimals> <message>\";\n"
         "with --json, {\"t\":..,\"event\":..,\"payload\":..} per message and {\"t\":..,\"print\":..} per print.\n"
         "The host app is the class com.lotusar.demo.HostActivity, static field instance; a script names them\n"
         "to the channel (host SetAndroidClassName / SetAndroidActivityName) before any message gets through.\n"
         "\n"
         "Exit status: 0 the script ran through; 1 an expectation or a step failed (SCRIPT:LINE: why);\n"
         "2 a malformed script (SCRIPT:LINE: why, nothing run), a bad option or an unreadable script.\n";
}

// The table serves twice, for the help text and for running the script, so the help lists the
// directives that the run can use.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const DirectiveTable& table) {
  CLI::App app{"lotusar-host: plays a host app and a visitor from a script against the Lotus AR module."};
  app.footer(UsageFooter(table));
  ScenarioSettings settings;
  std::string screen = "1080x1920";
  std::string assets;
  std::string script;
  // A value outside a check's range ends in the ParseError branch below, so nothing after parse
  // has to test it again.
  app.add_option("--frame-rate", settings.frameRate, "frames per second of scene time (1..1000)")
      ->check(CLI::Range(1, 1000))
      ->default_val(30);
  app.add_option("--seed", settings.seed, "the run's random seed (default 0x5EED)");
  app.add_option("--screen", screen, "screen size in pixels, WxH")->default_val("1080x1920");
  app.add_option("--data-dir", settings.dataDir,
                 "the persistent data folder (default: a fresh temporary folder, removed afterwards)");
  app.add_option("--assets", assets,
                 "the assets folder (default: ./assets, or the assets folder beside the script's folder)");
  app.add_flag("--log", settings.showLog, "module log lines to standard error");
  app.add_flag("--json", settings.json, "one JSON object per output line");
  std::string site;
  // Expecting 0 to 1 values lets --site stand alone, which leaves the site text empty. Emptiness
  // therefore cannot tell a bare --site from an absent one, and the option count is asked further
  // down.
  CLI::Option* siteOption = app.add_option("--site", site,
                 "run the demo site service on a free loopback port with the site of FILE (default "
                 "assets/config/site.json); ${SITE} in the script is its address")
      ->expected(0, 1)
      ->default_str("");
  app.add_option("--site-time", settings.siteTime,
                 "the site service's clock as the POI list gives it, yyyy-MM-dd HH:mm:ss or ISO 8601 "
                 "(default: the local time of each answer)");
  // The needs call makes a delay without --site a parse error rather than a setting with no
  // effect.
  app.add_option("--site-delay-ms", settings.siteDelayMs,
                 "the site service waits this long before every answer, as a slow network would; the run's "
                 "output stays the same, as each frame waits for the answers under way")
      ->check(CLI::Range(0, kMaxSiteDelayMs))
      ->needs(siteOption);
  app.add_option("--output-dir", settings.outputDir,
                 "where screenshot and map write files named by a relative path (default: the working folder)");
  app.add_option("--renderer", settings.renderer,
                 "what draws the pictures: software (the default, the same pixels everywhere) or gles (the GPU)")
      ->check(CLI::IsMember({"software", "gles"}))
      ->default_val("software");
  app.add_option("SCRIPT", script, "the scenario script")->required();

  // CallForHelp is itself a kind of ParseError, so its handler must stand first. In the other
  // order --help would print to err and return the malformed status.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "lotusar-host: " << e.what() << "\nRun with --help for the usage.\n";
    return kExitMalformed;
  }

  // Screen is read as plain text by the parser, so its form and limits are checked here. The
  // default text takes the same way.
  if (!ReadScreen(screen, settings.screenWidth, settings.screenHeight)) {
    err << "lotusar-host: --screen: \"" << screen << "\" is not WxH with sides from 1 to " << kMaxScreenSide << '\n';
    return kExitMalformed;
  }
  // An empty text means that no folder was named, and only then are the default places searched. A
  // folder that was named but does not exist is an error and does not fall back to them.
  if (assets.empty()) {
    // Without its assets the module would show keys for texts and track nothing, and still exit 0.
    std::optional<std::string> found = DefaultAssetsDir(script);
    if (!found) {
      err << "lotusar-host: no assets folder: none in the working folder (./assets) nor beside the script's "
             "folder ("
          << AssetsBesideScript(script).string() << "); name the module's assets folder with --assets DIR\n";
      return kExitMalformed;
    }
    assets = *found;
  } else if (std::error_code ec; !std::filesystem::is_directory(assets, ec)) {
    err << "lotusar-host: --assets: \"" << assets << "\" is not a folder\n";
    return kExitMalformed;
  }
  settings.assetsDir = assets;
  // With assets in "assets", a bare --site gives "assets/config/site.json" and --site my.json
  // gives "my.json". Without the option siteFile is not touched.
  if (app.count("--site") > 0) settings.siteFile = site.empty() ? settings.assetsDir + "/config/site.json" : site;
  // The parsed time serves only as a test here; the settings keep the text as it was typed.
  if (!settings.siteTime.empty() && !ParseServerTime(settings.siteTime)) {
    err << "lotusar-host: --site-time: \"" << settings.siteTime << "\" is not a date and time\n";
    return kExitMalformed;
  }
  if (!settings.dataDir.empty()) {
    std::error_code ec;
    // The return value is no use as a test, being false also for a folder that already exists. The
    // error code and the is_directory call decide instead, the latter catching a path that names
    // something other than a folder.
    std::filesystem::create_directories(settings.dataDir, ec);
    if (ec || !std::filesystem::is_directory(settings.dataDir, ec)) {
      err << "lotusar-host: --data-dir: cannot use \"" << settings.dataDir << "\" as a folder\n";
      return kExitMalformed;
    }
  }
  return RunScriptFile(script, settings, out, err, table);
}

}  // namespace lotus::host

/*
 * Takes a script from text to exit code. The demo site, when one is set, starts first, because its
 * Substitute rewrites the script text before ParseScript sees it. The whole script must parse
 * before a module is created; then the statements run in order on one Scenario, and the first
 * failure ends the run.
 */
#include "tools/host/ScenarioRunner.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/core/FileBytes.h"
#include "tools/host/RunSite.h"
#include "tools/host/TempFolder.h"

namespace lotus::host {

int RunScript(const std::string& scriptName, const std::string& scriptText, const ScenarioSettings& settings,
              std::ostream& out, std::ostream& err, const DirectiveTable& table) {
  // Declared outside the try block, so the site outlives the module that is handed to its
  // Configure.
  RunSite site;
  if (!settings.siteFile.empty() && !site.Start(settings.siteFile, settings.siteTime, err)) return kExitMalformed;
  site.SetAnswerDelay(settings.siteDelayMs);
  const std::string text = settings.siteFile.empty() ? scriptText : site.Substitute(scriptText);
  const ParsedScript script = ParseScript(text, table);
  if (!script.ok()) {
    for (const ParseError& e : script.errors) err << scriptName << ":" << e.line << ": " << e.message << '\n';
    return kExitMalformed;
  }

  // Kept outside the try block for the handler; still 0 while the scenario starts, so such an
  // error is reported without a line number.
  int line = 0;
  try {
    // Built before the scenario and so destroyed after it: the folder is removed only once the
    // module using it is gone.
    std::optional<TempFolder> temp;
    ScenarioSettings run = settings;
    if (run.dataDir.empty()) {
      temp.emplace("lotusar-host-");
      run.dataDir = temp->path();
    }
    Scenario scenario(run, out, err);
    site.Configure(scenario.module());
    for (const Statement& statement : script.statements) {
      line = statement.line;
      StepResult result = statement.directive->run(scenario, statement.args);
      if (result.failure) {
        err << scriptName << ":" << line << ": " << *result.failure << '\n';
        return kExitFailed;
      }
    }
  } catch (const std::exception& e) {
    // The module guards its own steps; what reaches here is the runner's own trouble (no data folder,
    // a module that cannot start), reported against the line that was running.
    err << scriptName << (line > 0 ? ":" + std::to_string(line) : std::string()) << ": error: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

int RunScriptFile(const std::string& path, const ScenarioSettings& settings, std::ostream& out, std::ostream& err,
                  const DirectiveTable& table) {
  std::string why;
  const auto bytes = ReadFileBytes(path, kMaxScriptBytes, &why);
  if (!bytes) {
    err << path << ": cannot read the script: " << why << '\n';
    return kExitMalformed;
  }
  const std::string text(bytes->begin(), bytes->end());
  return RunScript(path, text, settings, out, err, table);
}

}  // namespace lotus::host

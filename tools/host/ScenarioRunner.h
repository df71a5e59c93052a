#pragma once
// Runs a script against a fresh module: parse and check every line, then run them in order, printing
// every message the host receives to `out` and failures to `err`.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

enum ExitCode : int {
  kExitOk = 0,         // the script ran through
  kExitFailed = 1,     // an expectation or a step failed
  kExitMalformed = 2,  // malformed script, bad option, unreadable script
};

// `scriptName` is how messages name the script ("NAME:LINE: why"). An empty settings.dataDir runs with
// a fresh temporary data folder, removed afterwards.
int RunScript(const std::string& scriptName, const std::string& text, const ScenarioSettings& settings, std::ostream& out,
              std::ostream& err, const DirectiveTable& table = StandardDirectives());
// A script file is read only when it is a regular file of at most kMaxScriptBytes.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
int RunScriptFile(const std::string& path, const ScenarioSettings& settings, std::ostream& out, std::ostream& err,
                  const DirectiveTable& table = StandardDirectives());

}  // namespace lotus::host

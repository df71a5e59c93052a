#pragma once
// A directive is one entry of a table: its name, how its arguments read in the usage text, a one-line
// summary, a checker that runs on every line before the script starts, and the action that runs it.
// A group of directives lives in its own Directives*.cpp; StandardDirectives() gathers the groups.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/ScriptParser.h"

namespace lotus {
class Engine;
}

namespace lotus::host {

class Scenario;

using Args = std::vector<Token>;

// What one step of a script came to: through, or a failure message (the run stops with exit status 1).
struct StepResult {
  std::optional<std::string> failure;
  static StepResult Ok() { return {}; }
  static StepResult Fail(std::string why) { return {std::move(why)}; }
};

struct Directive {
  std::string name;
  std::string synopsis;  // the arguments as the usage text shows them
  std::string summary;
  // Why the arguments are malformed, or nothing. An action may rely on what its checker accepted.
  std::function<std::optional<std::string>(const Args&)> check;
  std::function<StepResult(Scenario&, const Args&)> run;
};

class DirectiveTable {
 public:
  // A directive with the name of one already in the table replaces it.
  void Add(Directive directive);
  const Directive* Find(std::string_view name) const;
  const std::vector<Directive>& all() const { return directives_; }
  // One line per directive: its name, its arguments and its summary, in table order.
  std::string Usage() const;

 private:
  std::vector<Directive> directives_;
};

// Every directive of the runner.
const DirectiveTable& StandardDirectives();

// The groups, one per file.
void AddHostDirectives(DirectiveTable& table);
void AddTimeDirectives(DirectiveTable& table);
void AddExpectDirectives(DirectiveTable& table);
void AddDeviceDirectives(DirectiveTable& table);
void AddOutputDirectives(DirectiveTable& table);
void AddLocationDirectives(DirectiveTable& table);
void AddNavigationDirectives(DirectiveTable& table);
void AddControlDirectives(DirectiveTable& table);
void AddTouchDirectives(DirectiveTable& table);
void AddARDirectives(DirectiveTable& table);
void AddScreenshotDirectives(DirectiveTable& table);
void AddMapDirectives(DirectiveTable& table);
void AddGameDirectives(DirectiveTable& table);

// The mini-game frame's section of `dump-panel`.
void AddGamePanelLines(Engine& engine, std::vector<std::string>& lines);
void AddGames3Directives(DirectiveTable& table);
void AddMicrophoneDirectives(DirectiveTable& table);
void AddTrackedDirectives(DirectiveTable& table);

}  // namespace lotus::host

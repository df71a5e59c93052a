// Lines for the person reading the run.
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

Directive PrintDirective() {
  return {"print", "TEXT...", "print a line: the arguments joined by single blanks",
          [](const Args&) -> std::optional<std::string> { return std::nullopt; },
          [](Scenario& s, const Args& args) {
            std::string line;
            for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? "" : " ") + args[i].text;
            s.Print(line);
            return StepResult::Ok();
          }};
}

}  // namespace

void AddOutputDirectives(DirectiveTable& table) { table.Add(PrintDirective()); }

}  // namespace lotus::host

// Lines for the person reading the run.
#include "platform/core/NumberFormat.h"
#include "tools/host/Arguments.h"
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

Directive DumpObjectDirective() {
  const std::string usage = "dump-object PATH";
  return {"dump-object", "PATH",
          "print where the active scene object PATH (a name or root/child path) stands: \"PATH x y z\" in scene "
          "metres, or \"PATH absent\" when no active object has that name or path",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            const std::string& path = args[0].text;
            const SceneObject* object = s.module().engine().FindObject(path);
            if (object == nullptr) {
              s.Print(path + " absent");
              return StepResult::Ok();
            }
            const Vector3 p = object->transform().position();
            s.Print(path + " " + FormatFixed(p.x, 3) + " " + FormatFixed(p.y, 3) + " " + FormatFixed(p.z, 3));
            return StepResult::Ok();
          }};
}

}  // namespace

void AddOutputDirectives(DirectiveTable& table) {
  table.Add(PrintDirective());
  table.Add(DumpObjectDirective());
}

}  // namespace lotus::host

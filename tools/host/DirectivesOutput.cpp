// Lines for the person reading the run.
#include "platform/core/NumberFormat.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/ObjectLookup.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Builds the two directives that write plain lines for a reader: one prints its own arguments, the
// other describes a scene object. Printing accepts any arguments, and with none it gives an empty
// line. The object dump looks its object up inside the module's Run, then formats its transform,
// active state and parent path into one line.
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

// A root-based path of `object` ("ARNode/Main Camera/OnScreenNode").
std::string PathOf(const SceneObject& object) {
  // Climbs from the object to its root and puts each parent in front: "OnScreenNode", then "Main
  // Camera/OnScreenNode", then "ARNode/Main Camera/OnScreenNode".
  std::string path = object.name();
  for (const SceneObject* p = object.parent(); p != nullptr; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

Directive DumpObjectDirective() {
  const std::string usage = "dump-object PATH";
  return {"dump-object", "PATH",
          "print the scene object PATH (a name or root/child path; an active one first, else an inactive one): "
          "\"PATH x y z rotation ex ey ez scale sx sy sz active 1|0 parent PARENT\" (world position in metres, "
          "local Euler degrees and scale, the active flag, the parent's path or -), or \"PATH absent\"",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            const std::string& path = args[0].text;
            const SceneObject* object = s.module().Run([&] { return FindAnyObject(s.module().engine(), path); });
            // Absence is an answer here and not a failure, so a script can use this to show that
            // an object is gone.
            if (object == nullptr) {
              s.Print(path + " absent");
              return StepResult::Ok();
            }
            const Transform& t = object->transform();
            const Vector3 p = t.position(), e = t.localEulerAngles(), k = t.localScale();
            auto three = [](const Vector3& v, int decimals) {
              return FormatFixed(v.x, decimals) + " " + FormatFixed(v.y, decimals) + " " + FormatFixed(v.z, decimals);
            };
            // The flag is the state in the hierarchy: an object that is itself switched on but
            // sits below an inactive parent prints 0.
            s.Print(path + " " + three(p, 3) + " rotation " + three(e, 1) + " scale " + three(k, 3) + " active " +
                    (object->activeInHierarchy() ? "1" : "0") + " parent " +
                    (object->parent() != nullptr ? PathOf(*object->parent()) : std::string("-")));
            return StepResult::Ok();
          }};
}

}  // namespace

void AddOutputDirectives(DirectiveTable& table) {
  table.Add(PrintDirective());
  table.Add(DumpObjectDirective());
}

}  // namespace lotus::host

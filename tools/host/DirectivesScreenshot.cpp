// Pictures of the run: what the visitor's screen shows at this point of the script.
#include "platform/render/Camera.h"
#include "platform/render/Screenshot.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

Directive ScreenshotDirective() {
  const std::string usage = "screenshot FILE";
  return {"screenshot", "FILE",
          "write a PNG of the screen as the visitor sees it (the main camera and the overlays) to FILE (a "
          "relative name under --output-dir); fails when there is no main camera or the file cannot be written",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // The name passes the same rule that OutputPath applies again in the step, so an
            // absolute path or one such as "../a.png" is already refused by the argument check.
            return Scenario::CheckOutputName(args[0].text);
          },
          [](Scenario& s, const Args& args) {
            // Two flags leave Run, so that a scene without a main camera and a picture that could
            // not be written fail with different messages.
            bool found = false, saved = false;
            const std::string path = s.OutputPath(args[0].text);
            s.module().Run([&] {
              if (Camera* camera = Camera::main()) {
                found = true;
                // OutputPath gives an empty path when it refuses the name or cannot make the
                // output folder; no save is tried then, and saved stays false.
                saved = !path.empty() && SaveScreenshot(*camera, path);
              }
            });
            if (!found) return StepResult::Fail("screenshot: there is no active main camera");
            if (!saved) return StepResult::Fail("screenshot: " + args[0].text + " could not be written (see the log)");
            return StepResult::Ok();
          }};
}

}  // namespace

void AddScreenshotDirectives(DirectiveTable& table) { table.Add(ScreenshotDirective()); }

}  // namespace lotus::host

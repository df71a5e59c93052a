// Letting scene time pass.
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

Directive WaitDirective() {
  const std::string usage = "wait SECONDS";
  return {"wait", "SECONDS", "run frames for that much scene time (the nearest whole number of frames)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // The value is parsed here only to be checked. The step parses the same text again and
            // dereferences it untested, so both must use the same reader.
            if (!ReadSeconds(args[0])) return SecondsError(args[0]);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // FramesFor rounds seconds times the frame rate: at 30 frames a second, 0.5 s runs 15
            // frames, while 0.01 s gives 0.3 and runs none.
            s.RunFrames(s.FramesFor(*ReadSeconds(args[0])));
            return StepResult::Ok();
          }};
}

Directive FramesDirective() {
  const std::string usage = "frames N";
  return {"frames", "N", "run N frames",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // Zero is accepted and runs no frame. The step reads with these same bounds; narrowing
            // them there alone would dereference an empty result.
            if (!ReadWhole(args[0], 0, kMaxFrames))
              return "\"" + args[0].text + "\" is not a whole number of frames from 0 to " + std::to_string(kMaxFrames);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            s.RunFrames(*ReadWhole(args[0], 0, kMaxFrames));
            return StepResult::Ok();
          }};
}

}  // namespace

void AddTimeDirectives(DirectiveTable& table) {
  table.Add(WaitDirective());
  table.Add(FramesDirective());
}

}  // namespace lotus::host

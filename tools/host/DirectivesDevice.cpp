// What the virtual phone reports about itself.
#include "platform/device/Device.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Shown both in the summary and in the error message. It is text only: ParseDeviceOrientation
// decides what is accepted, so a change to its names must be repeated here.
constexpr const char* kOrientationNames =
    "Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown";

// Each side is tested on its own against the same limits as the --screen option, and the message
// quotes the first side that fails.
Directive ScreenDirective() {
  const std::string usage = "screen W H";
  return {"screen", "W H", "the screen the device reports, in pixels",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 2, usage)) return why;
            for (const Token& t : args)
              if (!ReadWhole(t, 1, kMaxScreenSide))
                return "\"" + t.text + "\" is not a screen side in pixels from 1 to " + std::to_string(kMaxScreenSide);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The bounds must match the checker's, or the dereference could meet an empty
            // optional. They also make the narrowing harmless, as 100000 fits an int.
            const int w = static_cast<int>(*ReadWhole(args[0], 1, kMaxScreenSide));
            const int h = static_cast<int>(*ReadWhole(args[1], 1, kMaxScreenSide));
            s.module().Run([&] { Device::Current().SetScreenSize(w, h); });
            return StepResult::Ok();
          }};
}

Directive OrientationDirective() {
  const std::string usage = "orientation NAME";
  return {"orientation", "NAME", std::string("how the device is held: ") + kOrientationNames,
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // Left without a value on purpose of the test: only the parser's yes or no is used
            // here, and the action parses the name again.
            DeviceOrientation o;
            if (!ParseDeviceOrientation(args[0].text, o))
              return "unknown orientation \"" + args[0].text + "\" (" + kOrientationNames + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The starting value is overwritten by the parse below, which the checker has already
            // seen succeed for this text.
            DeviceOrientation o = DeviceOrientation::Unknown;
            ParseDeviceOrientation(args[0].text, o);
            s.module().Run([&] { Device::Current().SetOrientation(o); });
            return StepResult::Ok();
          }};
}

// The text is free, an empty one included, and only the count is checked. A name with blanks needs
// quotes: model My Phone is two arguments and is refused, while model "My Phone" is one.
Directive ModelDirective() {
  const std::string usage = "model TEXT";
  return {"model", "TEXT", "the device model the device reports",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            s.module().Run([&] { Device::Current().SetModel(args[0].text); });
            return StepResult::Ok();
          }};
}

}  // namespace

// As in the other groups, the order of these calls is the order of the usage lines.
void AddDeviceDirectives(DirectiveTable& table) {
  table.Add(ScreenDirective());
  table.Add(OrientationDirective());
  table.Add(ModelDirective());
}

}  // namespace lotus::host

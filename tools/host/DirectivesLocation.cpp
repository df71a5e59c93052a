// Where the visitor is and how the phone is held: the virtual device's truth, from which every sensor
// the module reads is derived.
#include <cmath>

#include "platform/core/Parse.h"
#include "platform/device/VirtualDevice.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Reads a number within inclusive bounds; walk uses it for a speed as well as for angles. The
// finite test is needed because NaN is neither below min nor above max and would pass both
// comparisons.
std::optional<double> ReadDegrees(const Token& t, double min, double max) {
  auto v = ParseDouble(t.text);
  if (!v || !std::isfinite(*v) || *v < min || *v > max) return std::nullopt;
  return v;
}

// Reads two tokens from "at" onwards without testing that they exist, so callers must check the
// count first. The latitude is tested first, and only one fault is reported at a time.
std::optional<std::string> CheckLatLon(const Args& args, std::size_t at) {
  if (!ReadDegrees(args[at], -90, 90)) return "\"" + args[at].text + "\" is not a latitude from -90 to 90";
  if (!ReadDegrees(args[at + 1], -180, 180))
    return "\"" + args[at + 1].text + "\" is not a longitude from -180 to 180";
  return std::nullopt;
}

// SECONDS is how long a start of the service initialises before it settles: "initialising S" and
// "running S" both run after S seconds (the first reads as the phone's own words for it), "failed S"
// fails after S; "initialising" alone never settles, the others settle at the next input step.
struct LocationSetting {
  // Running is just the starting value; ParseVirtualLocation overwrites it before a setting is
  // returned as valid.
  VirtualLocation state = VirtualLocation::Running;
  double seconds = 0;
};

// Turns the words into a state and a delay, or gives nullopt for an unknown state, bad seconds, or
// seconds given with off.
std::optional<LocationSetting> ReadLocationSetting(const Args& args) {
  LocationSetting setting;
  if (!ParseVirtualLocation(args[0].text, setting.state)) return std::nullopt;
  // A lone word keeps its own state with a delay of 0. This return comes before the rewriting
  // below, which is why "initialising" alone stays as it is.
  if (args.size() < 2) return setting;
  auto seconds = ReadSeconds(args[1]);
  if (!seconds || setting.state == VirtualLocation::Off) return std::nullopt;
  // With a time, "initialising 5" becomes Running with 5 seconds, exactly what "running 5" gives.
  if (setting.state == VirtualLocation::Initialising) setting.state = VirtualLocation::Running;
  setting.seconds = *seconds;
  return setting;
}

Directive LocationDirective() {
  const std::string usage = "location off|initialising [SECONDS]|running [SECONDS]|failed [SECONDS]";
  return {"location", "off|initialising [SECONDS]|running [SECONDS]|failed [SECONDS]",
          "the location service: switched off by the visitor, initialising (for good, or for SECONDS of "
          "scene time after each start and then running), running or failed (after SECONDS of "
          "initialising, default none)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 2, usage)) return why;
            VirtualLocation l;
            // This test and the next leave bad seconds as the one reason for ReadLocationSetting
            // to fail below. A known state without a second token cannot fail there, so args[1]
            // exists when SecondsError reads it.
            if (!ParseVirtualLocation(args[0].text, l)) return "unknown location state \"" + args[0].text + "\" (" + usage + ")";
            if (args.size() == 2 && l == VirtualLocation::Off) return "off takes no SECONDS (" + usage + ")";
            if (!ReadLocationSetting(args)) return SecondsError(args[1]);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const LocationSetting setting = *ReadLocationSetting(args);
            // The run reads the setting again with the same function as the check, which makes the
            // dereference above valid.
            s.module().Run([&] { VirtualDevice::Current().SetLocation(setting.state, setting.seconds); });
            return StepResult::Ok();
          }};
}

Directive AtDirective() {
  const std::string usage = "at LAT LON";
  return {"at", "LAT LON", "the visitor stands at this position (a teleport; a fix follows at once)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 2, usage)) return why;
            // Reached only after the count has been confirmed, as CheckLatLon indexes both tokens
            // directly.
            return CheckLatLon(args, 0);
          },
          [](Scenario& s, const Args& args) {
            s.module().Run(
                [&] { VirtualDevice::Current().At(*ReadDegrees(args[0], -90, 90), *ReadDegrees(args[1], -180, 180)); });
            return StepResult::Ok();
          }};
}

Directive WalkDirective() {
  const std::string usage = "walk LAT LON [SPEED]";
  return {"walk", "LAT LON [SPEED]",
          "the visitor walks there at SPEED metres per second (default 1.4) while the script goes on; "
          "fixes once a second",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 3, usage)) return why;
            if (auto why = CheckLatLon(args, 0)) return why;
            // The lower bound keeps out zero and negative speeds, with which the visitor would not
            // reach the goal.
            if (args.size() == 3 && !ReadDegrees(args[2], 0.01, 100))
              return "\"" + args[2].text + "\" is not a walking speed from 0.01 to 100 m/s";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The default is also written in the help text; change both together.
            const double speed = args.size() == 3 ? *ReadDegrees(args[2], 0.01, 100) : 1.4;
            s.module().Run([&] {
              // This sets the goal and returns without running a frame, so the walk advances
              // during the steps that follow.
              VirtualDevice::Current().WalkTo(*ReadDegrees(args[0], -90, 90), *ReadDegrees(args[1], -180, 180), speed);
            });
            return StepResult::Ok();
          }};
}

Directive FaceDirective() {
  const std::string usage = "face DEGREES";
  return {"face", "DEGREES", "the compass heading the visitor faces (0 north, 90 east)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // Up to ten full turns either way are accepted, so a script can count on past 360. The
            // number is handed over as written: 450 is passed as 450 and not as 90.
            if (!ReadDegrees(args[0], -3600, 3600)) return "\"" + args[0].text + "\" is not a heading in degrees";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            s.module().Run([&] { VirtualDevice::Current().Face(static_cast<float>(*ReadDegrees(args[0], -3600, 3600))); });
            return StepResult::Ok();
          }};
}

Directive TiltDirective() {
  const std::string usage = "tilt PITCH ROLL";
  return {"tilt", "PITCH ROLL", "how the phone is held: PITCH above the horizon (-90..90), ROLL clockwise",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 2, usage)) return why;
            // Each angle has its own range and its own message, so the script's author learns
            // which of the two is wrong.
            if (!ReadDegrees(args[0], -90, 90)) return "\"" + args[0].text + "\" is not a pitch from -90 to 90";
            if (!ReadDegrees(args[1], -180, 180)) return "\"" + args[1].text + "\" is not a roll from -180 to 180";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            s.module().Run([&] {
              // Pitch comes first and roll second, as in the script line. Both bounds repeat those
              // of the check; a narrower one here would leave an empty optional to dereference.
              VirtualDevice::Current().Tilt(static_cast<float>(*ReadDegrees(args[0], -90, 90)),
                                            static_cast<float>(*ReadDegrees(args[1], -180, 180)));
            });
            return StepResult::Ok();
          }};
}

}  // namespace

// The order here is the order in which the table receives them.
void AddLocationDirectives(DirectiveTable& table) {
  table.Add(LocationDirective());
  table.Add(AtDirective());
  table.Add(WalkDirective());
  table.Add(FaceDirective());
  table.Add(TiltDirective());
}

}  // namespace lotus::host

// Checks on what the host receives and on what the module shows. Each runs frames only as long as it
// needs to, up to its time-out.
#include <algorithm>
#include <cmath>

#include "bridge/APIBridge.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parse.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Time-outs for a script line that has no "within" part. The check and the run of a directive both
// pass the same constant to SplitWithin, and the help texts spell the numbers out by hand, so a
// new value has to be written there too.
constexpr double kExpectSeconds = 10;
constexpr double kSceneSeconds = 2;
constexpr double kObjectSeconds = 2;
// Scene positions are compared to the millimetres a script writes, not to the last float bit.
constexpr float kObjectTolerance = 0.005f;
// Scene coordinates a script may name: far beyond any scene, short of float trouble.
constexpr double kMaxCoordinate = 1e6;
// Enough of the recent past to see what went wrong, without burying the failure line.
constexpr std::size_t kShownMessages = 20;

std::string Seconds(double s) { return FormatGeneral(s) + " s"; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Builds the tail of a failure text from the messages at index "from" onwards, keeping the newest
// when there are too many. With 50 messages and from = 5, 45 is more than 20, so the list starts
// at index 30 and says that 25 earlier ones are not shown.
std::string ListMessages(const std::vector<OutboundMessage>& messages, std::size_t from, const char* since) {
  // This return also guards the unsigned subtraction below, which would wrap round if "from" lay
  // past the end.
  if (from >= messages.size()) return std::string("; nothing seen ") + since;
  std::string text = std::string("; seen ") + since + ":";
  std::size_t first = from;
  if (messages.size() - from > kShownMessages) {
    first = messages.size() - kShownMessages;
    text += "\n    (" + std::to_string(first - from) + " earlier not shown)";
  }
  for (std::size_t i = first; i < messages.size(); ++i)
    text += "\n    " + FormatFixed(messages[i].time, 3) + " " + messages[i].text;
  return text;
}

Directive ExpectDirective() {
  const std::string usage = "expect EVENT [PAYLOAD] [within SECONDS]";
  // The initialiser gives the name, the argument form, the help text, the check and the run. The
  // check returns a message when the arguments are wrong and nullopt when they are right; the run
  // parses the same arguments again and relies on the check having accepted them.
  return {"expect", "EVENT [PAYLOAD] [within SECONDS]",
          "the next message after the previous match named EVENT (with exactly PAYLOAD when given) arrives "
          "within SECONDS (default 10)",
          [usage](const Args& args) -> std::optional<std::string> {
            WithinSplit split;
            if (auto why = SplitWithin(args, kExpectSeconds, split)) return why;
            // The count covers just the tokens before "within", so "expect A B within 5" counts as
            // two and not four.
            const Args positional(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(split.positional));
            return CheckCount(positional, 1, 2, usage);
          },
          [](Scenario& s, const Args& args) {
            WithinSplit split;
            // The result is ignored because these same arguments passed the check; the call is
            // here to fill in split.
            SplitWithin(args, kExpectSeconds, split);
            const std::string& event = args[0].text;
            // An absent payload differs from an empty one: without a second token any payload
            // matches, while an empty second token matches nothing but an empty payload.
            const std::optional<std::string> payload =
                split.positional == 2 ? std::optional<std::string>(args[1].text) : std::nullopt;

            const auto& messages = s.messages();
            // The search starts just after the previous match and not at the present end, so a
            // message that came in before this step can still satisfy it.
            const std::size_t from = s.cursor();
            // Lives outside the lambda so that a message is compared once, however often the
            // condition is tested. A match returns before the increment, which leaves scanned on
            // the matching message.
            std::size_t scanned = from;
            const bool found = s.RunUntil(s.FramesFor(split.seconds), [&] {
              for (; scanned < messages.size(); ++scanned)
                if (messages[scanned].event() == event && (!payload || messages[scanned].payload() == *payload))
                  return true;
              return false;
            });
            if (found) {
              // Moves past the match so that the next expect cannot take the same message.
              // Messages skipped on the way are passed over too: with A, B, C and the cursor at 0,
              // matching B sets it to 2, and a later expect for A no longer sees the first one. A
              // failure leaves the cursor where it was.
              s.SetCursor(scanned + 1);
              return StepResult::Ok();
            }
            return StepResult::Fail("expect failed: no " + Quoted(event) +
                                    (payload ? " with payload " + Quoted(*payload) : std::string()) + " within " +
                                    Seconds(split.seconds) + " (scene time is now " + FormatFixed(s.time(), 3) +
                                    ")" + ListMessages(messages, from, "since the previous match"));
          }};
}

Directive ExpectNoneDirective() {
  const std::string usage = "expect-none EVENT for SECONDS";
  return {"expect-none", "EVENT for SECONDS",
          "run for SECONDS; fail if a message named EVENT arrives in that time",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 3, 3, usage)) return why;
            // A quoted "for" is taken as plain text and refused, so the keyword has to be written
            // bare.
            if (args[1].quoted || args[1].text != "for") return "expected \"for\" after the event (usage: " + usage + ")";
            if (!ReadSeconds(args[2])) return SecondsError(args[2]);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const std::string& event = args[0].text;
            const double seconds = *ReadSeconds(args[2]);
            const auto& messages = s.messages();
            // Starts at the present end and not at the cursor: messages that have already arrived
            // do not count. The cursor is not moved either, so what arrives during this wait can
            // still be matched by a later expect.
            std::size_t scanned = messages.size();
            // Here a true condition is the failure. It ends the run at the first unwanted message,
            // while success means that the whole time went by.
            const bool seen = s.RunUntil(s.FramesFor(seconds), [&] {
              for (; scanned < messages.size(); ++scanned)
                if (messages[scanned].event() == event) return true;
              return false;
            });
            if (!seen) return StepResult::Ok();
            // Valid because the lambda returned with scanned still on the unwanted message.
            const OutboundMessage& m = messages[scanned];
            return StepResult::Fail("expect-none failed: " + Quoted(event) + " arrived at " + FormatFixed(m.time, 3) +
                                    ", within " + Seconds(seconds) + ": " + m.text);
          }};
}

Directive ExpectSceneDirective() {
  const std::string usage = "expect-scene NAME [within SECONDS]";
  return {"expect-scene", "NAME [within SECONDS]", "the loaded scene is NAME within SECONDS (default 2)",
          [usage](const Args& args) -> std::optional<std::string> {
            WithinSplit split;
            if (auto why = SplitWithin(args, kSceneSeconds, split)) return why;
            const Args positional(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(split.positional));
            if (auto why = CheckCount(positional, 1, 1, usage)) return why;
            const auto& names = APIBridge::SceneNames();
            // A misspelt scene name is refused here with the list of known names, instead of
            // costing the full time-out and reading like a scene that failed to load.
            if (std::find(names.begin(), names.end(), args[0].text) == names.end()) {
              std::string known;
              for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
              return "no scene is named " + Quoted(args[0].text) + " (scenes: " + known + ")";
            }
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            WithinSplit split;
            SplitWithin(args, kSceneSeconds, split);
            const std::string& name = args[0].text;
            Engine& engine = s.module().engine();
            // The name is asked for afresh at each test, and once more for the failure text, which
            // therefore tells the scene loaded when time ran out.
            if (s.RunUntil(s.FramesFor(split.seconds), [&] { return engine.activeSceneName() == name; }))
              return StepResult::Ok();
            return StepResult::Fail("expect-scene failed: scene " + Quoted(name) + " not loaded within " +
                                    Seconds(split.seconds) + "; the loaded scene is " +
                                    Quoted(engine.activeSceneName()));
          }};
}

std::optional<float> ReadCoordinate(const Token& t) {
  const auto v = ParseDouble(t.text);
  // The finite test is needed for NaN, which would slip through the comparison with the limit. The
  // limit itself is accepted, with either sign.
  if (!v || !std::isfinite(*v) || std::abs(*v) > kMaxCoordinate) return std::nullopt;
  return static_cast<float>(*v);
}

std::string Position(const Vector3& p) {
  return "(" + FormatFixed(p.x, 3) + ", " + FormatFixed(p.y, 3) + ", " + FormatFixed(p.z, 3) + ")";
}

Directive ExpectObjectDirective() {
  const std::string usage = "expect-object PATH at X Y Z [within SECONDS]";
  return {"expect-object", "PATH at X Y Z [within SECONDS]",
          "an active scene object PATH (a name or root/child path) stands within 5 mm of the scene point "
          "(X, Y, Z) within SECONDS (default 2; 0 checks now)",
          [usage](const Args& args) -> std::optional<std::string> {
            WithinSplit split;
            if (auto why = SplitWithin(args, kObjectSeconds, split)) return why;
            const Args positional(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(split.positional));
            if (auto why = CheckCount(positional, 5, 5, usage)) return why;
            if (args[1].quoted || args[1].text != "at")
              return "expected \"at\" after the object (usage: " + usage + ")";
            for (std::size_t i = 2; i < 5; ++i)
              if (!ReadCoordinate(args[i])) return Quoted(args[i].text) + " is not a scene coordinate in metres";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            WithinSplit split;
            SplitWithin(args, kObjectSeconds, split);
            const std::string& path = args[0].text;
            // Dereferenced without a test because the check has read these same three tokens
            // successfully.
            const Vector3 wanted{*ReadCoordinate(args[2]), *ReadCoordinate(args[3]), *ReadCoordinate(args[4])};
            Engine& engine = s.module().engine();
            // Kept outside the lambda so that the failure text can tell what the last look found:
            // a position, or no object.
            std::optional<Vector3> last;
            const bool there = s.RunUntil(s.FramesFor(split.seconds), [&] {
              // Looked up anew each time, since the object may appear, move or go away while
              // frames run; no pointer is kept from one test to the next.
              const SceneObject* object = engine.FindObject(path);
              last = object ? std::optional<Vector3>(object->transform().position()) : std::nullopt;
              // Straight-line distance, not a limit per axis: 3 mm off in both x and z is about
              // 4.2 mm and passes, 4 mm off in both is about 5.7 mm and does not.
              return last && Distance(*last, wanted) <= kObjectTolerance;
            });
            if (there) return StepResult::Ok();
            const std::string seen = last ? "it stands at " + Position(*last) : "there is no such active object";
            return StepResult::Fail("expect-object failed: " + Quoted(path) + " not at " + Position(wanted) +
                                    " within " + Seconds(split.seconds) + "; " + seen);
          }};
}

}  // namespace

// The one function here that other files can call; the builders above are in the unnamed
// namespace, so a new directive must be added to this list to be usable.
void AddExpectDirectives(DirectiveTable& table) {
  table.Add(ExpectDirective());
  table.Add(ExpectNoneDirective());
  table.Add(ExpectSceneDirective());
  table.Add(ExpectObjectDirective());
}

}  // namespace lotus::host

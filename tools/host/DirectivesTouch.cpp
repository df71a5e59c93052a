// Fingers on the screen as a tester moves them: single finger events, drags along a line and
// horizontal two-finger pinches, each step followed by a frame so the UI sees it as a phone would.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Parse.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

constexpr int kDragFinger = 0;
constexpr int kPinchFingers[2] = {0, 1};
constexpr int kMaxFingerId = 9;

std::optional<float> ReadPixel(const Token& t) {
  auto v = ParseFloat(t.text);
  // NaN is neither below 0 nor above the limit, so the two comparisons alone would let it through;
  // the finite test stops it. Both ends of the range are accepted.
  if (!v || !std::isfinite(*v) || *v < 0 || *v > kMaxScreenSide) return std::nullopt;
  return v;
}

std::string PixelError(const Token& t) {
  return "\"" + t.text + "\" is not a pixel coordinate from 0 to " + std::to_string(kMaxScreenSide);
}

// Pixel checks for args[first, last); the first bad one is named.
std::optional<std::string> CheckPixels(const Args& args, std::size_t first, std::size_t last) {
  // The end is exclusive: (args, 2, 4) checks arguments 2 and 3.
  for (std::size_t i = first; i < last; ++i)
    if (!ReadPixel(args[i])) return PixelError(args[i]);
  return std::nullopt;
}

// Finger events sent by `feed`, as a phone's host sends them, then one frame that delivers them.
void Step(Scenario& s, const std::function<void()>& feed) {
  // The events must go in before the frame that is to deliver them. Everything one feed sends
  // shares that frame, which is how both pinch fingers change together.
  feed();
  s.Frame();
}

// At least one step, so even a zero-length gesture moves its fingers before they lift.
std::int64_t StepsFor(Scenario& s, double seconds) { return std::max<std::int64_t>(1, s.FramesFor(seconds)); }

Directive TouchDirective() {
  const std::string usage = "touch ID down|move|up X Y";
  return {"touch", "ID down|move|up X Y",
          "one finger event on the touch screen at pixel (X, Y), origin bottom left, then one frame",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 4, 4, usage)) return why;
            if (!ReadWhole(args[0], 0, kMaxFingerId))
              return "\"" + args[0].text + "\" is not a finger id from 0 to " + std::to_string(kMaxFingerId);
            const std::string& phase = args[1].text;
            if (phase != "down" && phase != "move" && phase != "up")
              return "\"" + phase + "\" is not down, move or up";
            return CheckPixels(args, 2, 4);
          },
          [](Scenario& s, const Args& args) {
            // The step dereferences its readers without a test, relying on the check above having
            // passed with the same bounds.
            const int id = static_cast<int>(*ReadWhole(args[0], 0, kMaxFingerId));
            const float x = *ReadPixel(args[2]), y = *ReadPixel(args[3]);
            const std::string& phase = args[1].text;
            Step(s, [&] {
              // Any word other than down or move ends up as Up, which holds because the check
              // admits just the three words.
              s.Touch(id, phase == "down" ? HostTouchPhase::Down : phase == "move" ? HostTouchPhase::Move : HostTouchPhase::Up,
                      x, y);
            });
            return StepResult::Ok();
          }};
}

Directive DragDirective() {
  const std::string usage = "drag X1 Y1 X2 Y2 SECONDS";
  return {"drag", "X1 Y1 X2 Y2 SECONDS",
          "one finger goes down at (X1, Y1), moves every frame along the line to (X2, Y2) for SECONDS, and lifts "
          "there",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 5, 5, usage)) return why;
            if (auto why = CheckPixels(args, 0, 4)) return why;
            if (!ReadSeconds(args[4])) return SecondsError(args[4]);
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const Vector2 from{*ReadPixel(args[0]), *ReadPixel(args[1])};
            const Vector2 to{*ReadPixel(args[2]), *ReadPixel(args[3])};
            // A drag runs steps + 2 frames in all: one for the finger going down, one for each
            // move and one for the lift. At 30 frames a second, a drag of 0.5 s takes 15 moves and
            // 17 frames.
            const std::int64_t steps = StepsFor(s, *ReadSeconds(args[4]));
            Step(s, [&] { s.Touch(kDragFinger, HostTouchPhase::Down, from.x, from.y); });
            // Counting starts at 1 because the down event already stands at the start point, and
            // runs to steps inclusive so that the last move lands on the end point.
            for (std::int64_t i = 1; i <= steps; ++i) {
              // Both counts are cast before dividing, since whole-number division would give 0
              // until the last step. From x = 100 to 200 in 4 steps, k is 0.25, 0.5, 0.75 and 1,
              // and x is 125, 150, 175 and 200.
              const float k = static_cast<float>(i) / static_cast<float>(steps);
              const Vector2 at = from + (to - from) * k;
              Step(s, [&] { s.Touch(kDragFinger, HostTouchPhase::Move, at.x, at.y); });
            }
            // The finger lifts where the last move left it, so the lift itself adds no movement.
            Step(s, [&] { s.Touch(kDragFinger, HostTouchPhase::Up, to.x, to.y); });
            return StepResult::Ok();
          }};
}

// Where the two fingers of a horizontal pinch are, `distance` apart around `centre`.
void PlacePinch(Scenario& s, const Vector2& centre, float distance, HostTouchPhase phase) {
  // Half the distance lies on each side: 100 pixels around x = 300 puts the fingers at 250 and
  // 350. The smaller x goes to the first finger id as long as the distance is above zero.
  const float xs[2] = {centre.x - distance / 2, centre.x + distance / 2};
  // No frame runs between the two events; the caller wraps this in Step, so one frame follows the
  // pair.
  for (int i = 0; i < 2; ++i) s.Touch(kPinchFingers[i], phase, xs[i], centre.y);
}

Directive PinchDirective() {
  const std::string usage = "pinch X Y FROM TO SECONDS";
  return {"pinch", "X Y FROM TO SECONDS",
          "two fingers side by side centred on (X, Y) go down FROM pixels apart, move every frame until TO pixels "
          "apart after SECONDS, and lift",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 5, 5, usage)) return why;
            // FROM and TO are distances, but they go through the pixel check too, which keeps them
            // from 0 to kMaxScreenSide.
            if (auto why = CheckPixels(args, 0, 4)) return why;
            if (!ReadSeconds(args[4])) return SecondsError(args[4]);
            const float x = *ReadPixel(args[0]);
            // The distance changes in a straight line from FROM to TO, so it is widest at one of
            // the two ends and checking the larger covers every step between.
            const float widest = std::max(*ReadPixel(args[2]), *ReadPixel(args[3]));
            // Both fingers have to stay within the range ReadPixel allows, although only the
            // centre was given: x = 50 with a widest distance of 120 would put the left finger at
            // -10. The upper limit is kMaxScreenSide, not the width of this run's screen.
            if (x - widest / 2 < 0 || x + widest / 2 > kMaxScreenSide)
              return "a pinch " + std::to_string(static_cast<int>(widest)) + " pixels wide around x = " + args[0].text +
                     " puts a finger off the screen";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const Vector2 centre{*ReadPixel(args[0]), *ReadPixel(args[1])};
            const float from = *ReadPixel(args[2]), to = *ReadPixel(args[3]);
            const std::int64_t steps = StepsFor(s, *ReadSeconds(args[4]));
            Step(s, [&] { PlacePinch(s, centre, from, HostTouchPhase::Down); });
            for (std::int64_t i = 1; i <= steps; ++i) {
              // The distance moves evenly towards TO, and FROM may be the larger: 200 to 100 in 4
              // steps gives 175, 150, 125 and 100.
              const float d = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
              Step(s, [&] { PlacePinch(s, centre, d, HostTouchPhase::Move); });
            }
            Step(s, [&] { PlacePinch(s, centre, to, HostTouchPhase::Up); });
            return StepResult::Ok();
          }};
}

}  // namespace

void AddTouchDirectives(DirectiveTable& table) {
  table.Add(TouchDirective());
  table.Add(DragDirective());
  table.Add(PinchDirective());
}

}  // namespace lotus::host

// What the mini-games of the catch scene read from the phone beyond touches: a shake.
#include "platform/core/Parse.h"
#include "platform/device/VirtualDevice.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

constexpr float kDefaultShakeG = 3;
constexpr float kMaxShakeG = 100;

// No argument gives the default. The check and the run both read through here, so they agree on
// what is accepted.
std::optional<float> ReadShake(const Args& args) {
  if (args.empty()) return kDefaultShakeG;
  auto g = ParseFloat(args[0].text);
  // Written as "not above 0" so that NaN is refused along with zero and negative values; exactly
  // 100 is still accepted.
  if (!g || !(*g > 0) || *g > kMaxShakeG) return std::nullopt;
  return *g;
}

Directive ShakeDirective() {
  const std::string usage = "shake [G]";
  return {"shake", "[G]",
          "the phone is jolted sideways for one accelerometer reading, G g beyond gravity (default 3; up to 100), "
          "then one frame",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 0, 1, usage)) return why;
            if (!ReadShake(args)) return "\"" + args[0].text + "\" is not a jolt in g above 0 and up to 100";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const float g = *ReadShake(args);
            // The jolt goes wholly along the device's x axis. It is set before the frame below, so
            // that this frame is the one that can read it.
            s.module().Run([&] { VirtualDevice::Current().Shake({g, 0, 0}); });
            s.Frame();
            return StepResult::Ok();
          }};
}

}  // namespace

void AddGames3Directives(DirectiveTable& table) { table.Add(ShakeDirective()); }

}  // namespace lotus::host

// What the virtual phone's microphone hears.
#include <filesystem>

#include "platform/core/Parse.h"
#include "platform/device/Application.h"
#include "platform/device/Microphone.h"
#include "platform/device/VirtualDevice.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Builds the "mic" directive, which chooses what the simulated microphone hears or takes it away.
// The check step returns the text of a problem or nothing. The run step parses the same words
// again and uses the numbers without testing them, so it relies on a check that passed. Sound and
// presence are set apart: the sound first, then PlugIn.
constexpr const char* kMicrophoneName = "Built-in Microphone";

// "off" takes the microphone away (no microphone, or no permission); every other sound plugs it back.
void PlugIn(bool present) {
  // The device list is touched only when presence really changes, so going from one sound to
  // another leaves a plugged-in microphone as it is.
  const bool has = !Microphone::Current().devices().empty();
  if (present && !has) VirtualDevice::Current().SetMicrophones({kMicrophoneName});
  if (!present && has) VirtualDevice::Current().SetMicrophones({});
}

// The count of 3 includes the word "tone" itself. Both range tests are written so that NaN fails
// them: "tone 440 0.5" passes, "tone 0 0.5" and "tone 440 1.5" do not.
std::optional<std::string> CheckTone(const Args& args, const std::string& usage) {
  if (args.size() != 3) return "tone takes a frequency and an amplitude (" + usage + ")";
  const auto hz = ParseFloat(args[1].text);
  if (!hz || !(*hz > 0) || *hz > VirtualDevice::kMaxMicrophoneToneHz)
    return "\"" + args[1].text + "\" is not a frequency above 0 and at most 20000 Hz";
  const auto amplitude = ParseFloat(args[2].text);
  if (!amplitude || !(*amplitude >= 0 && *amplitude <= 1)) return "\"" + args[2].text + "\" is not an amplitude from 0 to 1";
  return std::nullopt;
}

// As given when it exists there, else in the assets folder, so a script names its sound the same from
// any working folder.
std::string ResolveSound(const std::string& path) {
  // With the error code, exists() reports a failed lookup as false instead of throwing, so the
  // path then falls through to the assets folder.
  std::error_code error;
  if (std::filesystem::path(path).is_absolute() || std::filesystem::exists(path, error)) return path;
  return Application::Current().AssetPath(path);
}

Directive MicDirective() {
  const std::string usage = "mic silence|tone FREQ AMPLITUDE|FILE.wav|off";
  return {"mic", "silence|tone FREQ AMPLITUDE|FILE.wav|off",
          "what the microphone hears: nothing, a sine tone (Hz, peak 0..1), a WAV file from now on (relative "
          "to the current directory, else to the assets folder; silence after its end), or no microphone at all",
          [usage](const Args& args) -> std::optional<std::string> {
            if (args.empty()) return "mic needs what the microphone hears (" + usage + ")";
            const std::string& what = args[0].text;
            if (what == "tone") return CheckTone(args, usage);
            // Tone has left by now with its own count check; each other form is exactly one word.
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            if (what == "silence" || what == "off") return std::nullopt;
            // Only the ending is tested here, in these two spellings, so "a.Wav" is refused.
            // Whether the file can be read shows when the directive runs.
            if (!what.ends_with(".wav") && !what.ends_with(".WAV"))
              return "\"" + what + "\" is neither silence, tone, off nor a .wav file (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            const std::string& what = args[0].text;
            bool ok = true;
            std::string path;
            s.module().Run([&] {
              VirtualDevice& phone = VirtualDevice::Current();
              if (what == "off") return PlugIn(false);
              if (what == "silence") phone.SetMicrophoneLevel(0);
              else if (what == "tone") phone.SetMicrophoneTone(*ParseFloat(args[1].text), *ParseFloat(args[2].text));
              else ok = phone.SetMicrophoneFile(path = ResolveSound(what));
              // Plugging in comes last, and only on success: after an unreadable file, a
              // microphone that was off stays off.
              if (ok) PlugIn(true);
            });
            if (!ok) return StepResult::Fail("mic: \"" + path + "\" cannot be read as a WAV file");
            return StepResult::Ok();
          }};
}

}  // namespace

void AddMicrophoneDirectives(DirectiveTable& table) { table.Add(MicDirective()); }

}  // namespace lotus::host

// The phone's AR framework, cameras and application focus as a scenario sets them.
#include "module/Module.h"
#include "platform/device/ARService.h"
#include "platform/device/Application.h"
#include "platform/device/VirtualDevice.h"
#include "platform/device/WebCamDevices.h"
#include "platform/engine/Engine.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// The checker copies the usage text into itself because it outlives this function, inside the
// table. No action in this group asks for a frame of its own, unlike click, type and key.
Directive ARDirective() {
  const std::string usage = "ar unsupported|none|ready|tracking";
  return {"ar", "unsupported|none|ready|tracking",
          "what the phone's AR framework does when a session is asked for: says it cannot, never answers, "
          "starts sessions that never track, or tracks",
          [usage](const Args& args) -> std::optional<std::string> {
            // The count comes first, so that args[0] is sure to exist in the lines below.
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            ARSupport support;
            if (!ParseARSupport(args[0].text, support)) return "unknown AR support \"" + args[0].text + "\" (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            ARSupport support = ARSupport::Tracking;
            // The result is not tested, because the checker accepted the same text with the same
            // function before the script started.
            ParseARSupport(args[0].text, support);
            s.module().Run([&] { VirtualDevice::Current().SetARSupport(support); });
            return StepResult::Ok();
          }};
}

Directive CamerasDirective() {
  const std::string usage = "cameras LIST";
  return {"cameras", "LIST",
          "the phone's cameras in order, each back or front, separated by commas (\"back,front\"); none for "
          "no camera",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // The parsed list is thrown away here; only whether the text can be read matters, and
            // the action parses it again.
            if (!ParseWebCamList(args[0].text))
              return "\"" + args[0].text + "\" is not a camera list of back and front words, or none (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            auto cameras = ParseWebCamList(args[0].text);
            // Dereferencing without a test relies on the checker having accepted this text. The
            // list is moved out because nothing reads it afterwards.
            s.module().Run([&] { VirtualDevice::Current().SetCameras(std::move(*cameras)); });
            return StepResult::Ok();
          }};
}

// Only the number of arguments is checked up front. Whether the file can be used shows when the
// line runs, so a bad picture is a failed step after the earlier lines have run, not a malformed
// script.
Directive CameraDirective() {
  const std::string usage = "camera FILE|none";
  return {"camera", "FILE|none",
          "what every camera sees: a PNG or JPEG file of at most 64 MiB (relative to the current directory), or "
          "nothing",
          [usage](const Args& args) -> std::optional<std::string> { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            const std::string& what = args[0].text;
            // The word none is taken before any file is looked for, so a picture with that name
            // has to be written as ./none.
            if (what == "none") {
              // A null picture stands for cameras that see nothing.
              s.module().Run([] { VirtualDevice::Current().SetCameraPicture(nullptr); });
              return StepResult::Ok();
            }
            std::string why;
            // The reason is filled in during the call and is read only after a refusal.
            const bool read = s.module().Run([&] { return VirtualDevice::Current().DeliverCameraPictureFile(what, &why); });
            if (!read) return StepResult::Fail("camera: \"" + what + "\" is refused: " + why);
            return StepResult::Ok();
          }};
}

// Resolved in the assets folder that the run was given, so a script names the same picture wherever
// it is run from (the test suite runs scenarios in the build folder, the demo in the repository).
Directive CameraAssetDirective() {
  // Unlike camera, this has no special word: none would be looked up as a file in the assets
  // folder. An empty path or one that starts with a slash is refused before the run, while a
  // missing file fails only at its own line.
  const std::string usage = "camera-asset PATH";
  return {"camera-asset", "PATH",
          "what every camera sees: a PNG or JPEG file of the assets folder (PATH relative to it)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            if (args[0].text.empty() || args[0].text.front() == '/')
              return "\"" + args[0].text + "\" is not a path inside the assets folder (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // Both strings live outside the lambda because the failure message needs them after
            // Run returns. It shows the resolved path, not the one in the script, which tells the
            // reader which assets folder was used.
            std::string path, why;
            const bool read = s.module().Run([&] {
              path = Application::Current().AssetPath(args[0].text);
              return VirtualDevice::Current().DeliverCameraPictureFile(path, &why);
            });
            if (!read) return StepResult::Fail("camera-asset: \"" + path + "\" is refused: " + why);
            return StepResult::Ok();
          }};
}

// The checker lets through exactly two words, in lower case.
Directive FocusDirective() {
  const std::string usage = "focus lost|gained";
  return {"focus", "lost|gained", "the application loses or regains the focus (another app comes in front, or leaves)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            if (args[0].text != "lost" && args[0].text != "gained")
              return "unknown focus \"" + args[0].text + "\" (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // One comparison is enough, since a word other than gained can only be lost by now. A
            // third word in the checker would silently count as lost here.
            const bool hasFocus = args[0].text == "gained";
            s.module().Run([&] { Engine::Current().SetApplicationFocus(hasFocus); });
            return StepResult::Ok();
          }};
}

}  // namespace

// This order is the order of the group's lines in the usage text.
void AddARDirectives(DirectiveTable& table) {
  table.Add(ARDirective());
  table.Add(CamerasDirective());
  table.Add(CameraDirective());
  table.Add(CameraAssetDirective());
  table.Add(FocusDirective());
}

}  // namespace lotus::host

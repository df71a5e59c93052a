// What the tracked-picture scenes and the games need of a script: the printed picture the AR session
// sees, the rotation the webcam feed reports, and what an animator has been asked to play.
#include <string>

#include "module/Module.h"
#include "platform/animation/Animator.h"
#include "platform/core/Parse.h"
#include "platform/device/VirtualDevice.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/ObjectLookup.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

Directive TrackedPictureDirective() {
  const std::string usage = "tracked-picture NAME|none";
  return {"tracked-picture", "NAME|none",
          "the AR session sees the printed picture NAME 0.4 m ahead of the camera, facing it, from the first frame it "
          "tracks (and stays in the session's frame until none hides it)",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            // The word none is reserved for hiding the picture, so a picture of that name cannot
            // be asked for. Other names are passed on unchecked by the directive itself.
            const std::string name = args[0].text == "none" ? std::string() : args[0].text;
            s.module().Run([&] { VirtualDevice::Current().ShowTrackedPicture(name); });
            return StepResult::Ok();
          }};
}

Directive CameraRotationDirective() {
  const std::string usage = "camera-rotation 0|90|180|270";
  return {"camera-rotation", "DEGREES",
          "the angle the camera reports with its frames: 0, 90, 180 or 270; the module turns them upright by it, "
          "the picture shown now and those that come later",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            const auto degrees = ParseInt32(args[0].text);
            // Only the four quarter turns pass. An angle that means the same turn in another form,
            // such as 360 or -90, is refused and not normalised.
            if (!degrees || (*degrees != 0 && *degrees != 90 && *degrees != 180 && *degrees != 270))
              return "\"" + args[0].text + "\" is not 0, 90, 180 or 270 (" + usage + ")";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The check has already parsed this text, so the fallback of 0 is not reached after a
            // passed check.
            const int degrees = ParseInt32(args[0].text).value_or(0);
            // Run hands back what the lambda returns. The device can still refuse an angle that
            // passed the check, and that fails the step.
            if (!s.module().Run([&] { return VirtualDevice::Current().SetCameraFrameRotation(degrees); }))
              return StepResult::Fail("camera-rotation: the camera's picture turned by " + args[0].text + " is refused");
            return StepResult::Ok();
          }};
}

Directive DumpAnimatorDirective() {
  const std::string usage = "dump-animator PATH";
  return {"dump-animator", "PATH",
          "print the animator on the scene object PATH: \"PATH state STATE triggers T1,T2,...\" (its current state and "
          "every trigger set since the last dump of it, in order; - for none), or \"PATH absent\" / \"PATH no-animator\"",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            const std::string& path = args[0].text;
            // The whole line is built inside Run and leaves it as a string, so no pointer to a
            // scene object or animator is used after Run returns.
            std::string line = s.module().Run([&] {
              // The lookup also finds inactive objects, so an animator on a hidden panel can be
              // dumped. A missing object or animator is printed as a result and does not fail the
              // step, which lets a script show that something is absent.
              SceneObject* object = FindAnyObject(s.module().engine(), path);
              if (object == nullptr) return path + " absent";
              Animator* animator = object->GetComponent<Animator>();
              if (animator == nullptr) return path + " no-animator";
              std::string triggers;
              // Taking the log is what limits each dump to the triggers set since the last one, so
              // dumping has an effect on later dumps. The comma goes before each name but the
              // first: Walk then Turn gives "Walk,Turn".
              for (const std::string& t : animator->TakeTriggerLog()) triggers += (triggers.empty() ? "" : ",") + t;
              const std::string& state = animator->currentStateName();
              // A dash stands in for an empty state or trigger list, so the line keeps the same
              // number of fields.
              return path + " state " + (state.empty() ? "-" : state) + " triggers " + (triggers.empty() ? "-" : triggers);
            });
            s.Print(line);
            return StepResult::Ok();
          }};
}

}  // namespace

void AddTrackedDirectives(DirectiveTable& table) {
  table.Add(TrackedPictureDirective());
  table.Add(CameraRotationDirective());
  table.Add(DumpAnimatorDirective());
}

}  // namespace lotus::host

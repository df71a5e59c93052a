// What the host app does: calls on the channel object, commands sent through it, calls on any scene
// object, and the operations that scene data binds to controls.
#include "bridge/HostMessage.h"
#include "bridge/UnityInterfaceManager.h"
#include "tools/host/Arguments.h"
#include "tools/host/ComponentLookup.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Returns a reference, so the text for a missing argument has to be a static that outlives the
// call. Callers cannot tell a missing argument from an empty one.
const std::string& TextAt(const Args& args, std::size_t i) {
  static const std::string kEmpty;
  return i < args.size() ? args[i].text : kEmpty;
}

// The way shared by send and raw into the channel object. The operation name is a plain string
// that is matched at run time, so its spelling must stay exactly as the channel object has it.
void SendToChannel(Scenario& s, const std::string& message) {
  s.HostCall(UnityInterfaceManager::kObjectName, "UnityRecieveMessage", message);
}

Directive HostDirective() {
  const std::string usage = "host OPERATION [TEXT]";
  return {"host", "OPERATION [TEXT]",
          "call an operation of the channel object UnityInterfaceManager, then run one frame",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 2, usage)) return why;
            // A misspelt operation would only be logged by the module; here it stops the script.
            if (OperationsOf<UnityInterfaceManager>().Find(args[0].text) == nullptr)
              return "UnityInterfaceManager has no operation \"" + args[0].text +
                     "\" (its operations include SetAndroidClassName, SetAndroidActivityName, UnityRecieveMessage "
                     "and SetLogEnabled)";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // A missing TEXT is passed on as an empty string.
            s.HostCall(UnityInterfaceManager::kObjectName, args[0].text, TextAt(args, 1));
            return StepResult::Ok();
          }};
}

Directive SendDirective() {
  const std::string usage = "send NAME [PAYLOAD]";
  return {"send", "NAME [PAYLOAD]",
          "send the command NAME with PAYLOAD (empty when left out) through the channel, then run one frame",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 2, usage)) return why;
            // An empty name is stopped here, because this directive is meant to build well-formed
            // messages; raw remains for the others.
            if (args[0].text.empty()) return std::string("the command name is empty (use raw for such a message)");
            // The name ends where the separator begins, so a separator inside it would move the
            // border between name and payload. The payload is not restricted in this way.
            if (args[0].text.find(HostMessage::kSeparator) != std::string::npos)
              return std::string("the command name holds the separator \\?/ (use raw for such a message)");
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The separator is sent even without a payload: "send PLAY x" gives PLAY\?/x, and
            // "send PLAY" gives PLAY\?/ with nothing after it.
            SendToChannel(s, std::string(args[0].text) + std::string(HostMessage::kSeparator) + TextAt(args, 1));
            return StepResult::Ok();
          }};
}

Directive RawDirective() {
  const std::string usage = "raw TEXT";
  return {"raw", "TEXT", "send TEXT through the channel unchanged (for malformed messages), then run one frame",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            // Nothing is added or checked, so a text without a separator, or an empty one, goes
            // out just as written.
            SendToChannel(s, args[0].text);
            return StepResult::Ok();
          }};
}

Directive CallDirective() {
  const std::string usage = "call OBJECT OPERATION [TEXT]";
  return {"call", "OBJECT OPERATION [TEXT]",
          "call an operation on the active scene object named OBJECT, as the host does, then run one frame",
          [usage](const Args& args) { return CheckCount(args, 2, 3, usage); },
          [](Scenario& s, const Args& args) {
            // Same path as host, but with the object's name taken from the script.
            s.HostCall(args[0].text, args[1].text, TextAt(args, 2));
            return StepResult::Ok();
          }};
}

Directive InvokeDirective() {
  const std::string usage = "invoke COMPONENT OPERATION [TEXT]";
  return {"invoke", "COMPONENT OPERATION [TEXT]",
          "call an operation on the first active component of that type at once, as a control would; "
          "runs no frame",
          [usage](const Args& args) { return CheckCount(args, 2, 3, usage); },
          [](Scenario& s, const Args& args) {
            const std::string& type = args[0].text;
            const std::string& operation = args[1].text;
            // The lookup and the call share one Run, so the component pointer is not held beyond
            // it. The lambda's result becomes the result of the step, and no frame follows, so an
            // expect or a frame step has to come next to see later effects.
            return s.module().Run([&] {
              Component* target = FindComponentByTypeName(s.module().engine(), type);
              if (target == nullptr)
                return StepResult::Fail("invoke failed: no component of type \"" + type +
                                        "\" on an active object of the loaded scene \"" +
                                        s.module().engine().activeSceneName() + "\"");
              // A false return is reported as an unknown operation, so a misspelt name fails the
              // step at this point and not in the check.
              if (!target->CallOperation(operation, TextAt(args, 2)))
                return StepResult::Fail("invoke failed: " + type + " (on \"" + target->name() +
                                        "\") has no operation \"" +
                                        operation + "\"");
              return StepResult::Ok();
            });
          }};
}

}  // namespace

// Adds the directives to the table; a builder not listed here stays unknown to scripts.
void AddHostDirectives(DirectiveTable& table) {
  table.Add(HostDirective());
  table.Add(SendDirective());
  table.Add(RawDirective());
  table.Add(CallDirective());
  table.Add(InvokeDirective());
}

}  // namespace lotus::host

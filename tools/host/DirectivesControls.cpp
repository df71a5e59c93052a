// The scene's controls as a visitor uses them: pressing a button, typing into a text field.
#include "platform/device/Keyboard.h"
#include "platform/device/VirtualDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "tools/host/Arguments.h"
#include "tools/host/ComponentLookup.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// A control by its object (a name, or a path from a root: "Canvas/Panel/Close"), or as Component.field:
// a field of the scene's first component of that type, naming the control or an object that has it.
template <typename Control>
Control* FindControl(Engine& engine, const std::string& target) {
  // A dot without a slash selects the field form: "SearchManager.searchInputField" becomes the
  // type "SearchManager" and the field "searchInputField". "Canvas/Panel/v1.2" has a slash and
  // stays a path. An object whose own name holds a dot can therefore be reached only by a path,
  // not by its bare name.
  const std::size_t dot = target.find('.');
  if (dot != std::string::npos && target.find('/') == std::string::npos) {
    Component* owner = FindComponentByTypeName(engine, target.substr(0, dot));
    if (owner == nullptr) return nullptr;
    // The split is at the first dot, so further dots would belong to the field name.
    Component* field = owner->fields().Read(*owner, target.substr(dot + 1));
    // The cast gives null both for a null field and for a component of another type. The next test
    // tells them apart: a field that names, say, an Image still leads to the Button on the same
    // object.
    if (auto* control = dynamic_cast<Control*>(field)) return control;
    if (field != nullptr)
      if (Control* inside = field->gameObject().GetComponent<Control>()) return inside;
    return nullptr;
  }
  // An object without such a control gives null just as a missing object does, so the callers
  // report both with one message.
  SceneObject* object = engine.FindObject(target);
  return object == nullptr ? nullptr : object->GetComponent<Control>();
}

// Two flags keep two failures apart: no such button, and a button that was found but did not
// accept the press. Both stop the run as a failed step, and no frame is run after either.
Directive ClickDirective() {
  const std::string usage = "click TARGET";
  return {"click", "TARGET",
          "press a UI button, named by its object (a name or a root/child path) or as Component.field (a "
          "button field of the scene's component of that type); fails when absent, inactive or not interactable",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            bool pressed = false, found = false;
            // The button is looked up and pressed inside a single Run, so the pointer is not kept
            // across frames.
            s.module().Run([&] {
              if (Button* button = FindControl<Button>(s.module().engine(), args[0].text)) {
                found = true;
                pressed = EventSystem::Current().Click(*button);
              }
            });
            if (!found) return StepResult::Fail("click: no active button \"" + args[0].text + "\"");
            if (!pressed) return StepResult::Fail("click: the button \"" + args[0].text + "\" cannot be pressed now");
            // Two frames follow a press, where type and key run one. Scripts that count frames or
            // compare scene times depend on this number.
            s.Frame();
            s.Frame();
            return StepResult::Ok();
          }};
}

// The text replaces what the field held and is not appended. An empty text still counts as an
// argument, so the count of two holds when a script writes \"\" to clear the field.
Directive TypeDirective() {
  const std::string usage = "type TARGET TEXT";
  return {"type", "TARGET TEXT",
          "set a text field's whole text and raise its change, as the keyboard hands it over (TARGET as for "
          "click, e.g. SearchManager.searchInputField; quote TEXT with blanks, \"\" empties the field)",
          [usage](const Args& args) { return CheckCount(args, 2, 2, usage); },
          [](Scenario& s, const Args& args) {
            bool found = false;
            s.module().Run([&] {
              if (InputField* field = FindControl<InputField>(s.module().engine(), args[0].text)) {
                found = true;
                // Setting and notifying are one call, so the field's listeners hear of the change
                // before the frame below is run.
                field->SetTextAndNotify(args[1].text);
              }
            });
            if (!found) return StepResult::Fail("type: no active text field \"" + args[0].text + "\"");
            s.Frame();
            return StepResult::Ok();
          }};
}

// A key that went down stays held over the following lines until a key up line names it, so a
// script has to release it itself.
Directive KeyDirective() {
  const std::string usage = "key down|up KEY";
  return {"key", "down|up KEY",
          "a key of an attached keyboard goes down (and stays held) or up, then one frame; KEY is a letter, "
          "a digit or Space, Return, Escape, Backspace, Tab, the arrows, shifts and controls",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 2, usage)) return why;
            if (args[0].text != "down" && args[0].text != "up") return "\"" + args[0].text + "\" is not down or up";
            // A negative index is how KeyIndex says that it does not know the name. Checking here
            // turns a misspelt key into a malformed script instead of a surprise halfway through
            // the run.
            if (Keyboard::KeyIndex(args[1].text) < 0) return "\"" + args[1].text + "\" is not a key";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // The checker has left only down and up, so the comparison gives true for down and
            // false for up.
            s.module().Run([&] { VirtualDevice::Current().Key(args[1].text, args[0].text == "down"); });
            s.Frame();
            return StepResult::Ok();
          }};
}

}  // namespace

// The order here is the order in the usage text, with key before click and type.
void AddControlDirectives(DirectiveTable& table) {
  table.Add(KeyDirective());
  table.Add(ClickDirective());
  table.Add(TypeDirective());
}

}  // namespace lotus::host

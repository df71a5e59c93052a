// The scene's controls as a visitor uses them: pressing a button.
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tools/host/Arguments.h"
#include "tools/host/ComponentLookup.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// A button by its object (a name, or a path from a root: "Canvas/Panel/Close"), or as Component.field:
// a button field of the scene's first component of that type.
Button* FindButton(Engine& engine, const std::string& target) {
  const std::size_t dot = target.find('.');
  if (dot != std::string::npos && target.find('/') == std::string::npos) {
    Component* owner = FindComponentByTypeName(engine, target.substr(0, dot));
    if (owner == nullptr) return nullptr;
    Component* field = owner->fields().Read(*owner, target.substr(dot + 1));
    if (auto* button = dynamic_cast<Button*>(field)) return button;
    if (field != nullptr)
      if (Button* inside = field->gameObject().GetComponent<Button>()) return inside;
    return nullptr;
  }
  SceneObject* object = engine.FindObject(target);
  return object == nullptr ? nullptr : object->GetComponent<Button>();
}

Directive ClickDirective() {
  const std::string usage = "click TARGET";
  return {"click", "TARGET",
          "press a UI button, named by its object (a name or a root/child path) or as Component.field (a "
          "button field of the scene's component of that type); fails when absent, inactive or not interactable",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            bool pressed = false, found = false;
            s.module().Run([&] {
              if (Button* button = FindButton(s.module().engine(), args[0].text)) {
                found = true;
                pressed = EventSystem::Current().Click(*button);
              }
            });
            if (!found) return StepResult::Fail("click: no active button \"" + args[0].text + "\"");
            if (!pressed) return StepResult::Fail("click: the button \"" + args[0].text + "\" cannot be pressed now");
            s.Frame();
            s.Frame();
            return StepResult::Ok();
          }};
}

}  // namespace

void AddControlDirectives(DirectiveTable& table) { table.Add(ClickDirective()); }

}  // namespace lotus::host

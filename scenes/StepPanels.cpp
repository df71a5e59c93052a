/*
 * Builds the panels of step-by-step scenes and ties their visibility to an Animator.
 * ActiveProperty makes the name shared by both halves: KeyShown writes it into a clip, and
 * BindActiveFlags connects it to the object at that path. The panels must already exist under the
 * canvas when StepAnimator runs, because the paths are looked up then and not later.
 */
#include "scenes/StepPanels.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/text/Localization.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

std::string ActiveProperty(const std::string& path) { return "active:" + path; }

void KeyShown(AnimationClip& clip, const std::vector<std::string>& all, const std::vector<std::string>& shown) {
  for (const std::string& path : all) {
    // Paths are compared as plain text, so an entry in shown that is spelled differently from the
    // one in all leaves its object keyed to 0.
    const bool on = std::find(shown.begin(), shown.end(), path) != shown.end();
    clip.floats.push_back({ActiveProperty(path), AnimationCurve<float>{{0.0f, on ? 1.0f : 0.0f}}});
  }
}

void BindActiveFlags(Animator& animator, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    SceneObject* target = animator.gameObject().FindChild(path);
    if (target == nullptr) {
      Log::Warning(Cat("step panels: no object \"", path, "\" below ", animator.gameObject().name(), " to show and hide"));
      continue;
    }
    // The binding holds a Ref and checks it at each call, since the object may be gone while the
    // Animator still runs.
    animator.BindProperty(ActiveProperty(path), animator, [ref = Ref<SceneObject>(target)](float value) {
      SceneObject* o = ref.Get();
      const bool on = value > 0.5f;
      // The value arrives as a float, with anything above 0.5 counting as shown. SetActive is
      // called only on a change, so a clip that repeats the same value does not switch the object
      // again.
      if (o != nullptr && o->activeSelf() != on) o->SetActive(on);
    });
  }
}

void BindTilt(Animator& animator, const std::string& property, SceneObject& target) {
  animator.BindProperty(property, animator, [ref = Ref<SceneObject>(&target)](float degrees) {
    // Sets the whole local rotation, so any turn about x or y on the target is reset to 0.
    if (SceneObject* o = ref.Get()) o->transform().SetLocalEulerAngles({0, 0, degrees});
  });
}

SceneObject* HoldButton(Engine& e, SceneObject* panel, const std::string& name, const std::string& label, Vector2 size,
                        Vector2 position, Color color, Component& ui) {
  Image* face = AddImage(e, panel, name, size, position, color);
  AddText(e, &face->gameObject(), "Label", label, 36, size, {0, 0});
  auto* hold = face->gameObject().AddComponent<EventTrigger>();
  hold->On(EventTriggerType::PointerDown).AddBinding(ui, "OnStep1BtnPressed");
  hold->On(EventTriggerType::PointerUp).AddBinding(ui, "OnStep1BtnReleased");
  return &face->gameObject();
}

SceneObject* StepPanel(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position) {
  return &AddImage(e, parent, name, size, position, kStepPaper)->gameObject();
}

void StepPrompt(Engine& e, SceneObject* panel, const char* key, Vector2 size, Vector2 position, int fontSize) {
  // The key is looked up once, while the panel is being built, and the text stays as it was then.
  Text* t = AddText(e, panel, "Text", Localization::Current().Text(key), fontSize, size, position, kStepInk);
  t->lineSpacing = 1.1f;
}

Animator& StepAnimator(SceneObject& canvas, SharedAnimatorController controller, const std::vector<std::string>& panels) {
  auto* animator = canvas.AddComponent<Animator>();
  animator->controller = std::move(controller);
  // A controller state that should show a panel can do so only for paths listed here; others have
  // no binding.
  BindActiveFlags(*animator, panels);
  for (const std::string& path : panels)
    if (SceneObject* panel = canvas.FindChild(path)) panel->SetActive(false);
  return *animator;
}

}  // namespace lotus::scene

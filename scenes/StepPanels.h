#pragma once
// Scene data for steps shown by an animation controller: each state's clip keys one float per object
// ("active:PATH", 1 shown, 0 hidden), and the Animator's bindings set those objects active, so a state
// shows its own panels and hides the others. The ritual scenes build their panels and 3D sets this way.
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus::scene {

// The property an object's active flag is animated by.
std::string ActiveProperty(const std::string& path);

// Keys every one of `all` (paths below the animated object) at time 0: 1 for those in `shown`, else 0.
void KeyShown(AnimationClip& clip, const std::vector<std::string>& all, const std::vector<std::string>& shown);

// Binds each of `paths` below the Animator's object to its property; the bindings end with the Animator.
// A path that names no object is logged and left out.
void BindActiveFlags(Animator& animator, const std::vector<std::string>& paths);

// A float property bound to an object's local rotation about z (degrees), for a tilt the clip keys.
void BindTilt(Animator& animator, const std::string& property, SceneObject& target);

// One of the two buttons the rituals' readings are held by: its press calls `ui`'s "OnStep1BtnPressed"
// and its release "OnStep1BtnReleased". Returns the button's face.
SceneObject* HoldButton(Engine& e, SceneObject* panel, const std::string& name, const std::string& label, Vector2 size,
                        Vector2 position, Color color, Component& ui);

// The step animator on `canvas`: `controller` with the active flags of `panels` bound, every panel hidden
// until the controller's first frame picks the first state (a path that names no object is logged by
// the binding and skipped).
Animator& StepAnimator(SceneObject& canvas, SharedAnimatorController controller, const std::vector<std::string>& panels);

// The rituals' paper panels and their ink prompts, the text looked up by its localisation key.
inline constexpr Color kStepInk{0.22f, 0.13f, 0.06f, 1};
inline constexpr Color kStepPaper{0.98f, 0.94f, 0.84f, 0.92f};
SceneObject* StepPanel(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position);
void StepPrompt(Engine& e, SceneObject* panel, const char* key, Vector2 size, Vector2 position, int fontSize = 34);

}  // namespace lotus::scene

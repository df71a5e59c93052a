#pragma once
// Making tweens. Each is bound to a target, a scene object or a component, and dies with it: once
// the target is destroyed the tween changes nothing more and none of its callbacks run. Whether the
// target is active does not matter: a tween on an inactive object plays on.
//
// Durations are in seconds of scene time; a negative or non-finite one is logged and taken as 0
// (the tween jumps to its target on its first frame). Rotations take Euler angles in degrees and
// turn along the shorter way; Scale is the local scale, as the tweening libraries have it.
#include <functional>

#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSequence.h"

namespace lotus {

class Component;
class EngineObject;
class SceneObject;

namespace Tweens {

Tween Move(SceneObject& object, const Vector3& to, float duration);
Tween LocalMove(SceneObject& object, const Vector3& to, float duration);
Tween Rotate(SceneObject& object, const Vector3& toEuler, float duration);
Tween LocalRotate(SceneObject& object, const Vector3& toEuler, float duration);
Tween Scale(SceneObject& object, float to, float duration);
Tween Scale(SceneObject& object, const Vector3& to, float duration);
// Any float a component exposes (an alpha, a fill amount): `get` is read when the tween starts.
Tween To(Component& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);

// A sequence without a target lives as long as the targets of the tweens put into it; give it the
// component whose callbacks it runs, so that they never run once that component is gone.
TweenSequence Sequence();
TweenSequence Sequence(SceneObject& target);
TweenSequence Sequence(Component& target);

// Kills the tweens bound to `target` and the sequences holding one; see Tween::Kill.
void KillAll(const EngineObject& target, bool complete = false);

}  // namespace Tweens
}  // namespace lotus

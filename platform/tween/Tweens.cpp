/*
 * Builds a tween record for a property of a scene object or component, gives it to the engine's
 * TweenSystem and wraps the returned id in a handle. The transform factories differ in the pair of
 * lambdas that read and write the transform; VectorTween and RotationTween turn such a pair into
 * the getter and setter of a PropertyTween. Register binds the record to its target before adding
 * it, which is what lets the tween end with the target. Sequences take the same route when they
 * have a target.
 */
#include "platform/tween/Tweens.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/SequenceTween.h"
#include "platform/tween/TweenSystem.h"

namespace lotus::Tweens {

namespace {

// NaN, infinity and negative values fail the test, so -0.5 is logged and becomes 0, while 0 itself
// passes without a warning. `what` only names the factory in the log line.
float CheckedDuration(float duration, std::string_view what) {
  if (std::isfinite(duration) && duration >= 0.0f) return duration;
  Log::Warning(Cat("tween ", what, ": duration ", duration, " is not a number of seconds; using 0"));
  return 0.0f;
}

TweenId Register(EngineObject& target, std::unique_ptr<TweenRecord> record) {
  record->target = Ref<EngineObject>(&target);
  // Tells a record whose target has been destroyed from one that never had a target; the handle
  // alone reads as null in both cases.
  record->bound = true;
  EngineScope scope(target.engine());
  return target.engine().Service<TweenSystem>().Add(std::move(record));
}

// The mixes are unclamped, so a t beyond 1 carries past the end instead of stopping there: from 0
// to 10, t = 1.1 gives 11.
Vector3 MixVector(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, t); }
Quaternion MixRotation(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, t); }
float MixFloat(const float& a, const float& b, float t) { return LerpUnclamped(a, b, t); }

// The object is reached through a handle inside the closures: they never outlive their use, but a
// handle is what may be kept across frames.
template <typename Read, typename Write>
Tween VectorTween(SceneObject& object, const Vector3& to, float duration, std::string_view what, Read read,
                  Write write) {
  const Ref<SceneObject> ref(&object);
  auto get = [ref, read]() -> Vector3 {
    SceneObject* o = ref.Get();
    // A destroyed object reads as zero and the setter below skips it, so neither closure touches a
    // dead transform.
    return o != nullptr ? read(o->transform()) : Vector3{};
  };
  auto set = [ref, write](const Vector3& v) {
    if (SceneObject* o = ref.Get()) write(o->transform(), v);
  };
  auto record = std::make_unique<PropertyTween<Vector3>>(get, set, &MixVector, to, CheckedDuration(duration, what));
  return Tween(object.engine(), Register(object, std::move(record)));
}

template <typename Read, typename Write>
Tween RotationTween(SceneObject& object, const Vector3& toEuler, float duration, std::string_view what, Read read,
                    Write write) {
  const Ref<SceneObject> ref(&object);
  auto get = [ref, read]() -> Quaternion {
    SceneObject* o = ref.Get();
    // Identity rather than an all-zero quaternion, which would not be a rotation.
    return o != nullptr ? read(o->transform()) : Quaternion::Identity();
  };
  auto set = [ref, write](const Quaternion& q) {
    if (SceneObject* o = ref.Get()) write(o->transform(), q);
  };
  // The angles become one end orientation here, so whole turns are lost: 370 degrees about an axis
  // ends at 10 and does not spin once round first.
  auto record = std::make_unique<PropertyTween<Quaternion>>(get, set, &MixRotation, Quaternion::Euler(toEuler),
                                                            CheckedDuration(duration, what));
  return Tween(object.engine(), Register(object, std::move(record)));
}

TweenSequence MakeSequence(Engine& engine, EngineObject* target) {
  auto record = std::make_unique<SequenceTween>();
  // With a target the sequence is bound like any other tween; without one it skips Register and
  // stays unbound.
  if (target != nullptr) return TweenSequence(engine, Register(*target, std::move(record)));
  return TweenSequence(engine, engine.Service<TweenSystem>().Add(std::move(record)));
}

}  // namespace

Tween Move(SceneObject& object, const Vector3& to, float duration) {
  return VectorTween(
      object, to, duration, "Move", [](const Transform& t) { return t.position(); },
      [](Transform& t, const Vector3& v) { t.SetPosition(v); });
}

Tween LocalMove(SceneObject& object, const Vector3& to, float duration) {
  return VectorTween(
      object, to, duration, "LocalMove", [](const Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}

Tween Rotate(SceneObject& object, const Vector3& toEuler, float duration) {
  return RotationTween(
      object, toEuler, duration, "Rotate", [](const Transform& t) { return t.rotation(); },
      [](Transform& t, const Quaternion& q) { t.SetRotation(q); });
}

Tween LocalRotate(SceneObject& object, const Vector3& toEuler, float duration) {
  return RotationTween(
      object, toEuler, duration, "LocalRotate", [](const Transform& t) { return t.localRotation(); },
      [](Transform& t, const Quaternion& q) { t.SetLocalRotation(q); });
}

Tween Scale(SceneObject& object, float to, float duration) { return Scale(object, Vector3{to, to, to}, duration); }

Tween Scale(SceneObject& object, const Vector3& to, float duration) {
  return VectorTween(
      object, to, duration, "Scale", [](const Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
}

Tween To(Component& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  // Calling an empty std::function throws, so a missing one is refused now rather than in the
  // middle of a frame. The caller gets a default Tween, and nothing is added to the system.
  if (!get || !set) {
    Log::Warning(Cat("tween To on ", Engine::Describe(&owner), ": a getter and a setter are both needed; no tween"));
    return {};
  }
  auto record = std::make_unique<PropertyTween<float>>(
      std::move(get), [set = std::move(set)](const float& v) { set(v); }, &MixFloat, to,
      CheckedDuration(duration, "To"));
  return Tween(owner.engine(), Register(owner, std::move(record)));
}

// With no target to take an engine from, this uses the one that is current at the call.
TweenSequence Sequence() { return MakeSequence(Engine::Current(), nullptr); }
TweenSequence Sequence(SceneObject& target) { return MakeSequence(target.engine(), &target); }
TweenSequence Sequence(Component& target) { return MakeSequence(target.engine(), &target); }

void KillAll(const EngineObject& target, bool complete) {
  Engine& engine = target.engine();
  // With `complete`, OnComplete callbacks run inside this call, so the target's engine is made the
  // current one for them.
  EngineScope scope(engine);
  engine.Service<TweenSystem>().KillAll(target, complete);
}

}  // namespace lotus::Tweens

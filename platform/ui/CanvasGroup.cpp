/*
 * Combines canvas groups into the alpha and interaction flags that reach an object.
 * EffectiveGroupState climbs from the object through its parents until a group closes the walk,
 * while WithGroupsOf lets a walk down the tree carry the state along, one object at a time. Both
 * rely on ApplyOwn for the groups on a single object.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

void CanvasGroup::SetAlpha(float alpha) {
  if (!std::isfinite(alpha)) {
    Log::Warning(Cat("alpha ", alpha, " refused on ", Engine::Describe(this), ": not finite"));
    return;
  }
  alpha_ = Clamp01(alpha);
}

void CanvasGroup::DeclareOperations(OperationTable& ops) {
  ops.Add("SetAlpha", &CanvasGroup::SetAlpha);
  ops.Add("SetInteractable", &CanvasGroup::SetInteractable);
  ops.Add("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

namespace {
bool Counts(const CanvasGroup& g) { return g.enabled() && !g.IsDestroying(); }

// Groups on one object, applied to the state of what lies below them.
void ApplyOwn(const SceneObject& object, GroupState& below) {
  for (const auto& c : object.components()) {
    const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
    if (g == nullptr || !Counts(*g)) continue;
    below.alpha *= g->alpha();
    below.interactable = below.interactable && g->interactable;
    below.blocksRaycasts = below.blocksRaycasts && g->blocksRaycasts;
    // The loop goes on after this, so other groups on the same object still count whatever their
    // order; only the parents are cut off.
    if (g->ignoreParentGroups) below.closed = true;
  }
}
}  // namespace

GroupState EffectiveGroupState(const SceneObject& object) {
  GroupState state;
  for (const SceneObject* o = &object; o != nullptr && !state.closed; o = o->parent()) ApplyOwn(*o, state);
  return state;
}

GroupState WithGroupsOf(const SceneObject& object, GroupState above) {
  GroupState own;
  ApplyOwn(object, own);
  // The state from above is dropped whole: with alpha 0.5 above and 0.8 here the result is 0.8,
  // not 0.4.
  if (own.closed) return own;
  above.alpha *= own.alpha;
  above.interactable = above.interactable && own.interactable;
  above.blocksRaycasts = above.blocksRaycasts && own.blocksRaycasts;
  return above;
}

float EffectiveAlpha(const SceneObject& object) { return EffectiveGroupState(object).alpha; }
bool EffectiveInteractable(const SceneObject& object) { return EffectiveGroupState(object).interactable; }
bool EffectiveBlocksRaycasts(const SceneObject& object) { return EffectiveGroupState(object).blocksRaycasts; }

}  // namespace lotus

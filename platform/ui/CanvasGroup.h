#pragma once
// Fades a subtree and switches its interaction as a whole. What a graphic or selectable gets is the
// product of the alphas and the AND of the flags of every enabled group on its object and its
// ancestors, up to and including the first that ignores its parents' groups.
#include "platform/engine/Component.h"

namespace lotus {

class SceneObject;

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  // Clamped to 0..1; a value that is not finite is refused with a log line.
  void SetAlpha(float alpha);

  static void DeclareOperations(OperationTable& ops);

 private:
  void SetInteractable(bool on) { interactable = on; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

  float alpha_ = 1;
};

struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool closed = false;  // walking up: a group that ignores its parents was met, nothing above counts
};

// The groups' effect on `object`, from the object up.
GroupState EffectiveGroupState(const SceneObject& object);
// Adds the groups on one object to the state of the objects above it (walking down a tree).
GroupState WithGroupsOf(const SceneObject& object, GroupState above);

float EffectiveAlpha(const SceneObject& object);
bool EffectiveInteractable(const SceneObject& object);
bool EffectiveBlocksRaycasts(const SceneObject& object);

}  // namespace lotus

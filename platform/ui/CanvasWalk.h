#pragma once
// The graphics of a canvas in drawing order (depth first, components in order), each with the canvas
// groups' state above it; inactive and dying objects, and everything under them, are left out.
#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace lotus {

namespace detail {
template <typename Visit>
void WalkGraphics(const SceneObject& object, GroupState above, Visit& visit) {
  if (!object.activeInHierarchy() || object.IsDestroying()) return;
  const GroupState state = WithGroupsOf(object, above);
  for (const auto& c : object.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) visit(*g, state);
  for (const SceneObject* child : object.children()) WalkGraphics(*child, state, visit);
}
}  // namespace detail

// `visit(Graphic&, const GroupState&)` for every graphic under `root`, `root` included.
template <typename Visit>
void ForEachGraphic(const SceneObject& root, Visit&& visit) {
  GroupState above;
  if (const SceneObject* parent = root.parent()) above = EffectiveGroupState(*parent);
  detail::WalkGraphics(root, above, visit);
}

}  // namespace lotus

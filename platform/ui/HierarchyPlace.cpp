/*
 * Builds the path by climbing from the object to its root, so the indices are gathered deepest
 * first and then reversed: the second child of the third root gives {1, 2}, returned as {2, 1}.
 */
#include "platform/ui/HierarchyPlace.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

std::vector<int> HierarchyPlace(const SceneObject& object) {
  std::vector<int> place;
  const SceneObject* o = &object;
  for (; o->parent() != nullptr; o = o->parent()) place.push_back(o->GetSiblingIndex());
  const std::vector<SceneObject*> roots = object.engine().RootObjects();
  place.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace lotus

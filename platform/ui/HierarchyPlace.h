#pragma once
// Where an object stands in the scene's hierarchy: the index of its root among the roots, then its
// sibling index at each level down. Compared lexicographically, a smaller place comes earlier in a
// depth-first walk of the scene.
#include <vector>

namespace lotus {

class SceneObject;

std::vector<int> HierarchyPlace(const SceneObject& object);

}  // namespace lotus

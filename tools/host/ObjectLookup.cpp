/*
 * Finds a scene object by asking the engine first and then walking the root objects itself. A bare
 * name is searched depth first through each tree; a path must match a root's name before the rest
 * goes to FindChild.
 */
#include "tools/host/ObjectLookup.h"

#include <vector>

namespace lotus::host {

namespace {

SceneObject* FindByName(SceneObject& object, std::string_view name) {
  // An object being destroyed hides its whole subtree from the search.
  if (object.IsDestroying()) return nullptr;
  if (object.name() == name) return &object;
  for (SceneObject* child : object.children())
    if (SceneObject* found = FindByName(*child, name)) return found;
  return nullptr;
}

}  // namespace

SceneObject* FindAnyObject(const Engine& engine, std::string_view path) {
  if (SceneObject* active = engine.FindObject(path)) return active;
  const std::size_t slash = path.find('/');
  for (SceneObject* root : engine.RootObjects()) {
    if (root->IsDestroying()) continue;
    if (slash == std::string_view::npos) {
      if (SceneObject* found = FindByName(*root, path)) return found;
    } else if (root->name() == path.substr(0, slash)) {
      // A miss moves on to the next root, as several may share a name.
      if (SceneObject* found = root->FindChild(path.substr(slash + 1)); found != nullptr && !found->IsDestroying())
        return found;
    }
  }
  return nullptr;
}

}  // namespace lotus::host

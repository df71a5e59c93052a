/*
 * Finds the guide by casting the engine's components one by one until one matches.
 */
#include "navigation/NavigationGuide.h"

namespace lotus {

Component* FindNavigationGuide(Engine& engine) {
  for (Component* c : engine.FindObjectsOfType<Component>())
    if (dynamic_cast<NavigationGuide*>(c) != nullptr) return c;
  return nullptr;
}

}  // namespace lotus

#pragma once
// The guide character as the path follower drives it: where to walk next, and the celebration on
// arrival. The follower finds it by type and goes on without one.
#include "platform/engine/Engine.h"

namespace lotus {

class NavigationGuide {
 public:
  // None clears the target.
  virtual void SetNaviTarget(const Ref<SceneObject>& target) = 0;
  virtual void Win() = 0;
  virtual void StopWin() = 0;

 protected:
  ~NavigationGuide() = default;
};

// The scene's guide character (the first active component that is one), as a component so that it can
// be held by a Ref; none when the scene has no character.
Component* FindNavigationGuide(Engine& engine);

}  // namespace lotus

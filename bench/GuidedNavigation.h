#pragma once
// The guided view of the navigation benchmarks: a visitor walked towards a label between 100 m and
// 300 m away, with the navigation panel open and the monk walking ahead.
#include "bench/NavigationBenchScene.h"
#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/WorldManager.h"

namespace lotus {

// The first label between 100 m and 300 m away, so the walk is neither over at once nor off the
// walkways; the first label when none is.
inline int FarLabel(const WorldManager& world) {
  for (std::size_t i = 0; i < world.mARBrowsers.size(); ++i)
    if (const ARBrowserController* label = world.mARBrowsers[i].Get())
      if (label->distance() > 100 && label->distance() < 300) return static_cast<int>(i);
  return 0;
}

// Opens the label's card and presses its start button, as the visitor does, then waits for the route.
inline bool StartNavigation(NavigationBenchScene& scene) {
  bool asked = false;
  scene.module().Run([&] {
    WorldManager* world = WorldManager::Find();
    if (world == nullptr || world->mARBrowsers.empty()) return;
    world->OnSearchARBrowser(FarLabel(*world));
    if (ARBrowserInterfaceController* card = world->arBrowserInterfaceController.Get()) {
      card->OnClickStartNaviButton();
      asked = true;
    }
  });
  if (!asked) return false;
  auto navigating = [&] {
    bool on = false;
    scene.module().Run([&] { on = WorldManager::Find() != nullptr && WorldManager::Find()->IsNavi(); });
    return on;
  };
  for (int i = 0; i < 300 && !navigating(); ++i) scene.Frame();
  for (int i = 0; i < 30; ++i) scene.Frame();  // the panel and the monk settle in
  return navigating();
}

}  // namespace lotus

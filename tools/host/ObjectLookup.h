#pragma once
// Scene objects by name or root-based path for the directives that show an object's state: an active
// one first, as the engine finds it, else an inactive one (a panel not shown yet, a pose put away).
#include <string_view>

#include "platform/engine/Engine.h"

namespace lotus::host {

SceneObject* FindAnyObject(const Engine& engine, std::string_view path);

}  // namespace lotus::host

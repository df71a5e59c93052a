#pragma once
// Components by the name of their type, as scene data names them: the class name without namespace.
#include <string>

#include "platform/engine/Engine.h"

namespace lotus::host {

// "lotus::UnityInterfaceManager" → "UnityInterfaceManager"; template arguments keep their namespaces.
std::string TypeNameOf(const Component& component);

// The first component of that type on an active object of the loaded scenes, in the engine's search
// order; null when there is none.
Component* FindComponentByTypeName(const Engine& engine, const std::string& typeName);

}  // namespace lotus::host

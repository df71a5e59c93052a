/*
 * Names components by their run-time type and searches the engine by that name. Names are compared
 * exactly, case included, and each lookup goes through the components afresh.
 */
#include "tools/host/ComponentLookup.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace lotus::host {

std::string TypeNameOf(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  const std::size_t templateStart = name.find('<');
  // Looking back from the first "<" turns "lotus::List<lotus::Item>" into "List<lotus::Item>"; a
  // search from the end would leave "Item>".
  const std::size_t lastScope = name.rfind("::", templateStart == std::string::npos ? name.size() : templateStart);
  if (lastScope != std::string::npos) name.erase(0, lastScope + 2);
  return name;
}

Component* FindComponentByTypeName(const Engine& engine, const std::string& typeName) {
  for (Component* c : engine.FindObjectsOfType<Component>())
    if (TypeNameOf(*c) == typeName) return c;
  return nullptr;
}

}  // namespace lotus::host

#pragma once
// Named reference fields of component types: what a tool reaches as "Component.field" (a scenario's
// `click SearchManager.searchButton`). One table per type, filled once from the type's static
// DeclareFields(FieldTable&) if it has one; each entry reads a Ref<> member as the component it names.
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/engine/Ref.h"

namespace lotus {

class Component;

class FieldTable {
 public:
  using Reader = std::function<Component*(const Component&)>;

  template <typename T, typename Target>
  void Add(const std::string& name, Ref<Target> T::*field) {
    readers_[name] = [field](const Component& c) -> Component* { return (static_cast<const T&>(c).*field).Get(); };
  }
  // The component the field names now, or null (no such field, or it names nothing alive).
  Component* Read(const Component& component, const std::string& name) const {
    auto it = readers_.find(name);
    return it == readers_.end() ? nullptr : it->second(component);
  }
  bool Has(const std::string& name) const { return readers_.count(name) != 0; }

 private:
  std::unordered_map<std::string, Reader> readers_;
};

template <typename T>
const FieldTable& FieldsOf() {
  static const FieldTable table = [] {
    FieldTable t;
    if constexpr (requires { T::DeclareFields(t); }) T::DeclareFields(t);
    return t;
  }();
  return table;
}

}  // namespace lotus

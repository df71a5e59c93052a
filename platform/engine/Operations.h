#pragma once
// Named operations of component types: what a host call, a scenario's `invoke` and the scene data's
// bindings (buttons, pointer events, animation events) reach by name. One table per type, filled
// once from the type's static DeclareOperations(OperationTable&) if it has one.
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Parse.h"

namespace lotus {

class Component;

class OperationTable {
 public:
  using Operation = std::function<void(Component&, const std::string&)>;

  void Add(const std::string& name, Operation op) { ops_[name] = std::move(op); }

  // The argument text is passed on as it is, converted, or ignored, after the method's parameter.
  template <typename T>
  void Add(const std::string& name, void (T::*method)()) {
    Add(name, [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); });
  }
  template <typename T>
  void Add(const std::string& name, void (T::*method)(const std::string&)) {
    Add(name, [method](Component& c, const std::string& arg) { (static_cast<T&>(c).*method)(arg); });
  }
  template <typename T>
  void Add(const std::string& name, void (T::*method)(int)) {
    Add(name, [method, name](Component& c, const std::string& arg) {
      if (auto v = ParseInt32(arg)) (static_cast<T&>(c).*method)(*v);
      else Log::Warning(Cat("operation ", name, ": \"", arg, "\" is not an integer; ignored"));
    });
  }
  template <typename T>
  void Add(const std::string& name, void (T::*method)(float)) {
    Add(name, [method, name](Component& c, const std::string& arg) {
      if (auto v = ParseFloat(arg)) (static_cast<T&>(c).*method)(*v);
      else Log::Warning(Cat("operation ", name, ": \"", arg, "\" is not a number; ignored"));
    });
  }
  template <typename T>
  void Add(const std::string& name, void (T::*method)(bool)) {
    Add(name, [method, name](Component& c, const std::string& arg) {
      if (auto v = ParseBoolWord(arg)) (static_cast<T&>(c).*method)(*v);
      else Log::Warning(Cat("operation ", name, ": \"", arg, "\" is not true or false; ignored"));
    });
  }

  const Operation* Find(const std::string& name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, Operation> ops_;
};

template <typename T>
const OperationTable& OperationsOf() {
  static const OperationTable table = [] {
    OperationTable t;
    if constexpr (requires { T::DeclareOperations(t); }) T::DeclareOperations(t);
    return t;
  }();
  return table;
}

}  // namespace lotus

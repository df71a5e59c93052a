#pragma once
// An in-process stand-in for the host's Java side: host classes registered by name, each with static
// fields that hold an activity (or null), whose methods are C++ callables. The scenario runner and the
// tests use it; a real phone uses the JNI bridge.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/host/JavaBridge.h"

namespace lotus {

class LocalJavaBridge final : public JavaBridge {
 public:
  // A method may throw JavaError to play a host method that raises an exception.
  using Method = std::function<void(const std::string&)>;
  struct Activity {
    std::map<std::string, Method> methods;
  };

  // Registers (or replaces) a class whose static field `field` holds `activity`; std::nullopt makes the
  // field hold null.
  void RegisterClass(const std::string& className, const std::string& field, std::optional<Activity> activity);
  // The usual host: one activity whose "UnitySendMessage_AOS" calls `method`.
  void RegisterHost(const std::string& className, const std::string& field, Method method);
  void RemoveClass(const std::string& className);

  JavaRef FindClass(const std::string& className) override;
  JavaRef GetStaticObjectField(JavaRef cls, const std::string& fieldName) override;
  void CallVoidMethod(JavaRef object, const std::string& methodName, const std::string& text) override;
  void Release(JavaRef ref) override;

  // References handed out and not yet released; a leak check for tests.
  int liveReferences() const { return static_cast<int>(live_.size()); }

 private:
  struct Entry {
    std::string className;
    std::string field;  // empty for a class reference
  };
  static std::string Normalise(const std::string& className);
  JavaRef Issue(Entry entry);
  const Entry& Lookup(JavaRef ref, const char* what) const;

  std::map<std::string, std::map<std::string, std::optional<Activity>>> classes_;
  std::map<std::uintptr_t, Entry> live_;
  std::uintptr_t next_ = 1;
};

}  // namespace lotus

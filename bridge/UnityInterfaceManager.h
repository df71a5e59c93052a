#pragma once
// The host message channel: the one object through which the host and the module talk.
// Inbound, the host calls named operations on the scene object "UnityInterfaceManager"; commands are
// dispatched to the handler registered for their name. Outbound, any part of the module calls the
// static SendMessage, which reaches the host activity's "UnitySendMessage_AOS" through the Java bridge.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Engine.h"

namespace lotus {

using UnityRecieveMessageCallback = std::function<void(const std::string& _message)>;

class UnityInterfaceManager : public Behaviour<UnityInterfaceManager> {
 public:
  static constexpr const char* kObjectName = "UnityInterfaceManager";
  static constexpr const char* kHostMethod = "UnitySendMessage_AOS";

  static UnityInterfaceManager* GetSingleton();
  // Throws what the host call throws (JavaError): the sender's step ends there.
  static void SendMessage(const std::string& _method, const std::string& _message);
  static void RegisterRecieveMessageCallback(const std::string& _method, UnityRecieveMessageCallback _callback);

  void RegisterUnityRecieveMessageCallback(const std::string& _method, UnityRecieveMessageCallback _callback);
  void UnitySendMessage(const std::string& _method, const std::string& _message);
  void Initialize();

  // Host-facing operations.
  void SetAndroidClassName(const std::string& _name);
  void SetAndroidActivityName(const std::string& _name);
  void UnityRecieveMessage(const std::string& _message);
  void SetLogEnabled(const std::string& _enabled);

  void Awake() override;
  static void DeclareOperations(OperationTable& ops);

  bool isInitialised() const { return mIsInit; }
  std::size_t handlerCount() const { return mUnityRecieveMessageCallbacks ? mUnityRecieveMessageCallbacks->size() : 0; }

 private:
  struct Statics {
    Ref<UnityInterfaceManager> mSingleton;
  };
  static Ref<UnityInterfaceManager>& Singleton() { return Engine::Current().Service<Statics>().mSingleton; }

  // One line per unknown command name, for the first few names: a host that sends a wrong name should
  // hear of it, one that sends endless made-up names must not grow the log or this set without end.
  void WarnUnknownCommand(const std::string& name);

  std::optional<std::unordered_map<std::string, UnityRecieveMessageCallback>> mUnityRecieveMessageCallbacks;
  // Hashes, not names: a name may be as long as the host likes, and the set lives for the run.
  std::unordered_set<std::size_t> mUnknownCommands;
  bool mIsInit = false;
  std::string mAndroidClassName;
  std::string mAndroidActivityName;
};

}  // namespace lotus

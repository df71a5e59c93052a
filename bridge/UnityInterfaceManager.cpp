/*
 * Carries text messages between the module and the host through one registered component.
 * Outbound, SendMessage joins name and payload and calls a method on the host's activity over the
 * Java bridge, once both the class name and the activity name have been set. Inbound,
 * UnityRecieveMessage splits the text and runs the callback registered under its name.
 */
#include "bridge/UnityInterfaceManager.h"

#include "bridge/HostMessage.h"
#include "platform/core/Log.h"
#include "platform/host/HostConnection.h"

namespace lotus {

UnityInterfaceManager* UnityInterfaceManager::GetSingleton() {
  Ref<UnityInterfaceManager>& singleton = Singleton();
  if (auto* existing = singleton.Get()) return existing;
  Engine& engine = Engine::Current();
  UnityInterfaceManager* found = engine.FindObjectOfType<UnityInterfaceManager>();
  // The object's name is what the host addresses, so a channel made here must carry it.
  if (found == nullptr) found = engine.CreateObject(kObjectName)->AddComponent<UnityInterfaceManager>();
  singleton = Ref<UnityInterfaceManager>(found);
  // Needed here because Awake returns early once a singleton is registered and would then skip it.
  found->Initialize();
  return found;
}

void UnityInterfaceManager::Awake() {
  Ref<UnityInterfaceManager>& singleton = Singleton();
  // A later component leaves the registered one in place and does not initialize itself.
  if (singleton) return;
  singleton = Ref<UnityInterfaceManager>(this);
  Initialize();
}

void UnityInterfaceManager::Initialize() {
  if (!mIsInit) engine().DontDestroyOnLoad(&gameObject());
}

void UnityInterfaceManager::SendMessage(const std::string& _method, const std::string& _message) {
  GetSingleton()->UnitySendMessage(_method, _message);
}

void UnityInterfaceManager::RegisterRecieveMessageCallback(const std::string& _method,
                                                          UnityRecieveMessageCallback _callback) {
  GetSingleton()->RegisterUnityRecieveMessageCallback(_method, std::move(_callback));
}

void UnityInterfaceManager::RegisterUnityRecieveMessageCallback(const std::string& _method,
                                                               UnityRecieveMessageCallback _callback) {
  // Registering a name again replaces its earlier callback.
  if (!mUnityRecieveMessageCallbacks) mUnityRecieveMessageCallbacks.emplace();
  (*mUnityRecieveMessageCallbacks)[_method] = std::move(_callback);
}

void UnityInterfaceManager::UnitySendMessage(const std::string& _method, const std::string& _message) {
  const std::string text = HostMessage::Join(_method, _message);
  // Until both names are set, messages are dropped without a log line or an exception; after that,
  // a missing bridge throws.
  if (!mIsInit) return;
  std::shared_ptr<JavaBridge> bridge = engine().Service<HostConnection>().bridge;
  if (!bridge) throw JavaError("no Java bridge is attached to the module; \"" + _method + "\" not sent");
  JavaRef cls = bridge->FindClass(mAndroidClassName);
  // Declared outside the try block so that the handler can release it; it is still empty if
  // reading the field throws.
  JavaRef activity;
  // Both references go back whatever the host call does; its failure then travels on to the sender.
  try {
    activity = bridge->GetStaticObjectField(cls, mAndroidActivityName);
    if (!activity)
      throw JavaError("static field " + mAndroidActivityName + " of " + mAndroidClassName + " holds null");
    bridge->CallVoidMethod(activity, kHostMethod, text);
  } catch (...) {
    bridge->Release(activity);
    bridge->Release(cls);
    throw;
  }
  bridge->Release(activity);
  bridge->Release(cls);
}

// The two names may come in either order: each setter marks the channel ready if the other name is
// already there.
void UnityInterfaceManager::SetAndroidClassName(const std::string& _name) {
  mAndroidClassName = _name;
  if (!mAndroidActivityName.empty()) mIsInit = true;
}

void UnityInterfaceManager::SetAndroidActivityName(const std::string& _name) {
  mAndroidActivityName = _name;
  if (!mAndroidClassName.empty()) mIsInit = true;
}

// Logs each unknown name once, up to 32 names. The 33rd brings the closing notice and takes the
// set to 33 entries, after which the first test silences everything.
void UnityInterfaceManager::WarnUnknownCommand(const std::string& name) {
  constexpr std::size_t kNamesLogged = 32;
  constexpr std::size_t kNameShown = 64;
  // Only the hash is kept, so long names from the host take no lasting memory; two names with the
  // same hash count as one.
  const std::size_t key = std::hash<std::string>{}(name);
  if (mUnknownCommands.size() > kNamesLogged || mUnknownCommands.count(key) != 0) return;
  if (mUnknownCommands.size() == kNamesLogged) {
    mUnknownCommands.insert(key);
    Log::Warning(Cat("host commands of ", kNamesLogged, " unknown names were dropped; further ones are dropped unlogged"));
    return;
  }
  mUnknownCommands.insert(key);
  std::string shown = name.substr(0, kNameShown);
  // Control characters would break up the log line. The unsigned cast keeps bytes from 0x80 up,
  // such as UTF-8 text, from counting as negative and being replaced.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  Log::Warning(Cat("host command \"", shown, name.size() > kNameShown ? "…" : "", "\" is not known; dropped (",
                   "later ones of that name are dropped unlogged)"));
}

void UnityInterfaceManager::UnityRecieveMessage(const std::string& _message) {
  std::vector<std::string> pieces = HostMessage::Split(_message);
  if (!mUnityRecieveMessageCallbacks) mUnityRecieveMessageCallbacks.emplace();
  if (pieces.size() < 2) {
    Log::Warning(Cat("host message without \"\\?/\" separator (", _message.size(), " bytes); not dispatched"));
    return;
  }
  // The first piece selects the handler and the second is its payload; further pieces are not
  // passed on.
  auto it = mUnityRecieveMessageCallbacks->find(pieces[0]);
  if (it == mUnityRecieveMessageCallbacks->end()) {
    WarnUnknownCommand(pieces[0]);
    return;
  }
  UnityRecieveMessageCallback handler = it->second;  // a handler may register others while it runs
  handler(pieces[1]);
}

// Only the exact text "true" switches logging on; anything else, "True" included, switches it off.
void UnityInterfaceManager::SetLogEnabled(const std::string& _enabled) { Log::SetEnabled(_enabled == "true"); }

void UnityInterfaceManager::DeclareOperations(OperationTable& ops) {
  ops.Add("SetAndroidClassName", &UnityInterfaceManager::SetAndroidClassName);
  ops.Add("SetAndroidActivityName", &UnityInterfaceManager::SetAndroidActivityName);
  ops.Add("UnityRecieveMessage", &UnityInterfaceManager::UnityRecieveMessage);
  ops.Add("SetLogEnabled", &UnityInterfaceManager::SetLogEnabled);
}

}  // namespace lotus

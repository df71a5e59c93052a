#include "module/Module.h"

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/host/HostConnection.h"
#include "platform/text/Localization.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

Module::Module(const ModuleConfig& config) {
  EngineScope scope(engine_);
  engine_.random().Seed(config.seed);
  Application& app = Application::Current();
  app.assetsPath = config.assetsDir;
  app.persistentDataPath = config.dataDir;
  Device::Current().SetScreenSize(config.screenWidth, config.screenHeight);
  Localization::Current().SwitchLanguage(app.assetsPath, "zh_TW");
  RegisterScenes(engine_);
  engine_.AddPhaseHandler(Phase::HostCalls, [this] { DispatchHostCalls(); });
  engine_.LoadSceneNow("EmptyScene");
  // The first scene is fully started before the host can call: the bridge's handlers are in place.
  engine_.RunPendingStarts();
}

Module::~Module() = default;

bool Module::Frame(double deltaSeconds) { return engine_.Frame(deltaSeconds); }

bool Module::PostHostCall(std::string object, std::string operation, std::string text) {
  const std::size_t bytes = object.size() + operation.size() + text.size();
  std::lock_guard lock(queueMutex_);
  if (queue_.size() >= kMaxQueuedCalls || queuedBytes_ + bytes > kMaxQueuedBytes) {
    if (!refusalLogged_)
      Log::Error(Cat("host call ", operation, " refused: ", queue_.size(), " calls (", queuedBytes_,
                     " bytes) already wait for the next frame; the host sends faster than frames run"));
    refusalLogged_ = true;
    return false;
  }
  queuedBytes_ += bytes;
  queue_.push_back({std::move(object), std::move(operation), std::move(text)});
  return true;
}

void Module::DispatchHostCalls() {
  std::deque<HostCall> calls;
  {
    std::lock_guard lock(queueMutex_);
    calls.swap(queue_);
    queuedBytes_ = 0;
    refusalLogged_ = false;
  }
  for (const HostCall& call : calls) DeliverHostCall(call.object, call.operation, call.text);
}

void Module::DeliverHostCall(const std::string& object, const std::string& operation, const std::string& text) {
  EngineScope scope(engine_);
  SceneObject* target = engine_.FindObject(object);
  if (target == nullptr) {
    Log::Warning(Cat("host call ", operation, ": no active scene object named \"", object, "\""));
    return;
  }
  bool handled = false;
  // Snapshot by handle: an operation may add or destroy components of the same object.
  std::vector<Ref<Component>> components;
  for (const auto& c : target->components()) components.emplace_back(c.get());
  for (const auto& ref : components)
    if (Component* c = ref.Get(); c != nullptr && !c->IsDestroying()) handled |= c->CallOperation(operation, text);
  if (!handled) Log::Warning(Cat("host call: \"", object, "\" has no operation ", operation));
}

void Module::SetJavaBridge(std::shared_ptr<JavaBridge> bridge) {
  engine_.Service<HostConnection>().bridge = std::move(bridge);
  localHost_.reset();
}

LocalJavaBridge& Module::UseLocalHost() {
  auto local = std::make_shared<LocalJavaBridge>();
  engine_.Service<HostConnection>().bridge = local;
  localHost_ = local;
  return *local;
}

}  // namespace lotus

/*
 * Puts what host threads ask of one engine into a single order. Posted calls and device inputs
 * collect in a locked queue, which the next frame's HostCalls phase empties first in, first out.
 * Frames, pictures and BetweenFrames work share a second lock through Turn, and each is refused
 * when asked for from inside another. Screen size, scene name and location state go the other way
 * as published copies, so a host can read them without waiting for a frame.
 */
#include "module/Module.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/device/LocationService.h"
#include "platform/host/HostConnection.h"
#include "platform/render/RenderService.h"
#include "platform/text/Localization.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {
namespace {

// Runs in the constructor's initialiser list, before the body makes the engine current, hence its
// own scope; engine_ must stay declared ahead of feed_.
DeviceFeed& FeedOf(Engine& engine) {
  EngineScope scope(engine);
  return engine.Service<DeviceFeed>();
}

// Clears frameThread_ however the frame ends.
struct FrameThreadMark {
  std::atomic<std::thread::id>& mark;
  explicit FrameThreadMark(std::atomic<std::thread::id>& m) : mark(m) { mark.store(std::this_thread::get_id()); }
  // A default id matches no running thread, so between turns OnFrameThread is false for every
  // caller.
  ~FrameThreadMark() { mark.store(std::thread::id()); }
};

}  // namespace

// Frames, pictures and the calls that run between them take turns, on whichever thread the host
// calls from. A turn ends by letting go of what ties the module to its thread (a GPU context current
// on it), so that the next turn may run on another.
class Module::Turn {
 public:
  // Member order matters: the lock is taken first and released last. Were the mark cleared after
  // the unlock, it could wipe the id the next thread had just stored.
  explicit Turn(Module& module)
      : module_(module), lock_(module.frameMutex_), mark_(module.frameThread_), scope_(module.engine_) {}
  // This body runs before the members are destroyed, so the engine is still current and the lock
  // still held.
  ~Turn() { module_.engine_.Service<RenderService>().LeaveThread(); }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  Module& module_;
  std::lock_guard<std::mutex> lock_;
  FrameThreadMark mark_;
  EngineScope scope_;
};

// The paths and screen size are set before the language tables and the first scene load, and the
// closing Publish gives the getters values before any frame has run.
Module::Module(const ModuleConfig& config) : feed_(FeedOf(engine_)) {
  EngineScope scope(engine_);
  feed_.SetReferenceImages(config.referenceImages);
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
  Publish();
}

Module::~Module() = default;

bool Module::Frame(double deltaSeconds) {
  // Checked before Turn, because frameMutex_ is not recursive and its own thread would wait on it
  // for ever.
  if (OnFrameThread()) return false;
  Turn turn(*this);
  const bool ran = engine_.Frame(deltaSeconds);
  Publish();
  return ran;
}

bool Module::BetweenFrames(const std::function<void()>& run) {
  if (OnFrameThread()) return false;
  Turn turn(*this);
  run();
  return true;
}

void Module::Publish() {
  const Device& device = Device::Current();
  shownWidth_.store(device.screenWidth());
  shownHeight_.store(device.screenHeight());
  const LocationServiceStatus status = LocationService::Current().status();
  locationTakesFixes_.store(status == LocationServiceStatus::Initializing || status == LocationServiceStatus::Running);
  std::lock_guard lock(publishedMutex_);
  sceneName_ = engine_.activeSceneName();
}

std::string Module::sceneName() const {
  std::lock_guard lock(publishedMutex_);
  return sceneName_;
}

Module::PictureResult Module::RenderInto(std::uint8_t* rgba, int width, int height, int strideBytes) {
  if (OnFrameThread()) return PictureResult::Reentrant;
  Turn turn(*this);
  RenderService& render = engine_.Service<RenderService>();
  const RenderTarget& screen = render.Screen();
  if (width != screen.width() || height != screen.height()) return PictureResult::WrongSize;
  picturesWanted_.store(true);
  // Draws only when the kept picture is not this frame's; at frame count 0 the numbers could match
  // with nothing drawn yet.
  if (render.screenFrame() != engine_.frameCount() || engine_.frameCount() == 0) render.DrawScreen();
  // The engine's rows go bottom up, the host's top first.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With a height of 1920, host row 0 is engine row 1919. The caller vouches that the buffer holds
  // every row at this stride.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(strideBytes),
                &screen.color.pixels[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width)], row);
  return PictureResult::Drawn;
}

bool Module::HasRoom(std::size_t bytes, const std::string& what) {
  // The 10,000th call still fits and the next does not; the bytes may reach the limit exactly.
  if (queue_.size() < kMaxQueuedCalls && queuedBytes_ + bytes <= kMaxQueuedBytes) return true;
  if (!refusalLogged_)
    Log::Error(Cat(what, " refused: ", queue_.size(), " calls (", queuedBytes_,
                   " bytes) already wait for the next frame; the host sends faster than frames run"));
  refusalLogged_ = true;
  return false;
}

bool Module::PostHostCall(std::string object, std::string operation, std::string text) {
  const std::size_t bytes = object.size() + operation.size() + text.size();
  std::lock_guard lock(queueMutex_);
  if (!HasRoom(bytes, Cat("host call ", operation))) return false;
  queuedBytes_ += bytes;
  queue_.push_back({std::move(object), std::move(operation), std::move(text), {}});
  return true;
}

Posting Module::Submit(std::size_t bytes, const std::function<FeedChange()>& check) {
  std::lock_guard lock(queueMutex_);
  // Room is tested first, so a full queue refuses the input without running its check.
  if (!HasRoom(bytes, "device input")) return {true, FeedError::None};
  FeedChange change = check();
  if (!change) return {false, change.error};
  queuedBytes_ += change.bytes;
  queue_.push_back({{}, {}, {}, std::move(change.apply)});
  return {};
}

Posting Module::Post(std::function<void()> apply, std::size_t bytes) {
  // Submit runs the check before returning and at most once, so capturing by reference and moving
  // apply out both hold.
  return Submit(bytes, [&] { return FeedChange{FeedError::None, std::move(apply), bytes}; });
}

void Module::DispatchHostCalls() {
  std::deque<HostCall> calls;
  {
    // The calls are swapped out and run unlocked, so one that posts another does not block on
    // queueMutex_; the new one waits for the next frame.
    std::lock_guard lock(queueMutex_);
    calls.swap(queue_);
    queuedBytes_ = 0;
    refusalLogged_ = false;
  }
  // Asked for before the Render phase, so a host that takes pictures gets each frame's.
  if (picturesWanted_.load()) engine_.Service<RenderService>().RequestScreenFrame();
  for (const HostCall& call : calls) {
    // PostHostCall leaves apply empty, which is what tells a named host call from a queued change.
    if (call.apply) Engine::Guard("a device input", nullptr, call.apply);
    else DeliverHostCall(call.object, call.operation, call.text);
  }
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
  // Every component still alive is offered the operation, even after one has handled it, as |=
  // does not stop early. The target itself is not touched again, since an operation may destroy
  // it.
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
  UseLocalHost(local);
  return *local;
}

void Module::UseLocalHost(std::shared_ptr<LocalJavaBridge> host) {
  engine_.Service<HostConnection>().bridge = host;
  // This second owner keeps the reference returned by the other overload valid until the host is
  // replaced or the module ends.
  localHost_ = std::move(host);
}

}  // namespace lotus

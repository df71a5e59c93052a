#pragma once
// One running module: its engine with all scenes registered, the host's call queue, and the way out
// to the host. The C interface and the tools are thin layers over this.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/DeviceFeed.h"
#include "platform/engine/Engine.h"
#include "platform/host/JavaBridge.h"
#include "platform/host/LocalJavaBridge.h"

namespace lotus {

struct ModuleConfig {
  std::string assetsDir = "assets";
  std::string dataDir = ".";
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::uint64_t seed = 0x5EED;
  // The printed pictures the phone's AR framework is given to look for.
  std::vector<std::string> referenceImages = {"lotus"};
};

// What became of a call queued for the next frame.
struct Posting {
  bool queueFull = false;
  FeedError error = FeedError::None;  // the check's refusal; nothing was queued
  bool queued() const { return !queueFull && error == FeedError::None; }
};

class Module {
 public:
  explicit Module(const ModuleConfig& config);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  Engine& engine() { return engine_; }

  // Runs code as the module (its engine current on this thread).
  template <typename F>
  decltype(auto) Run(F&& f) {
    EngineScope scope(engine_);
    return std::forward<F>(f)();
  }

  // Frames and pictures run one at a time, from any thread. False: refused (a frame inside a frame).
  bool Frame(double deltaSeconds);
  enum class PictureResult { Drawn, WrongSize, Reentrant };
  // The current picture into a host buffer of the screen's size, rows top first, RGBA. From the first
  // call on, every frame draws its picture, so later calls only copy it.
  PictureResult RenderInto(std::uint8_t* rgba, int width, int height, int strideBytes);
  // Runs code as the module from any thread, as a frame runs: after the frame or picture under way
  // and before the next, so what it changes is whole when it returns. False, without running it, when
  // called from inside a frame (an event's callback), which would otherwise wait for itself.
  bool BetweenFrames(const std::function<void()>& run);
  // The screen size the last frame was laid out for, and whether its location service took fixes
  // then: what a host on another thread may ask between frames.
  int shownWidth() const { return shownWidth_.load(); }
  int shownHeight() const { return shownHeight_.load(); }
  bool locationTakesFixes() const { return locationTakesFixes_.load(); }
  // The scene the last frame ran, for the same hosts.
  std::string sceneName() const;

  // The device's inputs, checked on the caller's thread (owned by the engine; safe from any thread).
  DeviceFeed& feed() { return feed_; }

  // What may wait for the next frame: a host that floods the queue is refused past these, rather than
  // growing the module's memory and the next frame's time without bound.
  static constexpr std::size_t kMaxQueuedCalls = 10000;
  static constexpr std::size_t kMaxQueuedBytes = 16u << 20;
  // Safe from any thread; the call runs on the module's thread at the start of the next frame. False,
  // with a log line for the first refusal of a frame, when the queue is full.
  bool PostHostCall(std::string object, std::string operation, std::string text);
  // Queues a change for the start of the next frame, after the calls queued before it, in the same
  // bound as host calls. `check` runs under the queue's lock, so the order in which checks see the
  // feed's record is the order their changes run in; what it refuses is not queued.
  Posting Submit(std::size_t bytes, const std::function<FeedChange()>& check);
  Posting Post(std::function<void()> apply, std::size_t bytes = 64);
  // Runs one host call now, as the frame would (for the module's own thread only).
  void DeliverHostCall(const std::string& object, const std::string& operation, const std::string& text);

  // For the module's thread (or before frames run); from other threads, post them.
  void SetJavaBridge(std::shared_ptr<JavaBridge> bridge);
  // Switches the way out to an in-process host registry and returns it.
  LocalJavaBridge& UseLocalHost();
  void UseLocalHost(std::shared_ptr<LocalJavaBridge> host);

 private:
  // A host call, or a change (apply set) that the device feed or the C interface made.
  struct HostCall {
    std::string object, operation, text;
    std::function<void()> apply;
  };
  class Turn;
  bool HasRoom(std::size_t bytes, const std::string& what);  // under queueMutex_
  void DispatchHostCalls();
  void Publish();
  bool OnFrameThread() const { return frameThread_.load() == std::this_thread::get_id(); }

  Engine engine_;
  DeviceFeed& feed_;
  std::mutex frameMutex_;
  std::atomic<std::thread::id> frameThread_{};
  std::atomic<bool> picturesWanted_{false};
  std::atomic<int> shownWidth_{0};
  std::atomic<int> shownHeight_{0};
  std::atomic<bool> locationTakesFixes_{false};
  mutable std::mutex publishedMutex_;
  std::string sceneName_;  // under publishedMutex_
  std::mutex queueMutex_;
  std::deque<HostCall> queue_;
  std::size_t queuedBytes_ = 0;
  bool refusalLogged_ = false;
  std::shared_ptr<LocalJavaBridge> localHost_;
};

}  // namespace lotus

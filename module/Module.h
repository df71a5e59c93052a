#pragma once
// One running module: its engine with all scenes registered, the host's call queue, and the way out
// to the host. The C interface and the tools are thin layers over this.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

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

  bool Frame(double deltaSeconds);  // false: refused (a frame inside a frame)
  // What may wait for the next frame: a host that floods the queue is refused past these, rather than
  // growing the module's memory and the next frame's time without bound.
  static constexpr std::size_t kMaxQueuedCalls = 10000;
  static constexpr std::size_t kMaxQueuedBytes = 16u << 20;
  // Safe from any thread; the call runs on the module's thread at the start of the next frame. False,
  // with a log line for the first refusal of a frame, when the queue is full.
  bool PostHostCall(std::string object, std::string operation, std::string text);
  // Runs one host call now, as the frame would (for the module's own thread only).
  void DeliverHostCall(const std::string& object, const std::string& operation, const std::string& text);

  void SetJavaBridge(std::shared_ptr<JavaBridge> bridge);
  // Switches the way out to an in-process host registry and returns it.
  LocalJavaBridge& UseLocalHost();

 private:
  struct HostCall {
    std::string object, operation, text;
  };
  void DispatchHostCalls();

  Engine engine_;
  std::mutex queueMutex_;
  std::deque<HostCall> queue_;
  std::size_t queuedBytes_ = 0;
  bool refusalLogged_ = false;
  std::shared_ptr<LocalJavaBridge> localHost_;
};

}  // namespace lotus

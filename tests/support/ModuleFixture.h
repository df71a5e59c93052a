#pragma once
// A running module with an in-process host that records what it receives; most bridge and scene tests
// start from here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/HostMessage.h"
#include "module/Module.h"
#include "platform/engine/WorkerPool.h"

namespace lotus::test {

inline std::string SourceDir() { return LOTUS_SOURCE_DIR; }

class ModuleFixture : public ::testing::Test {
 protected:
  static constexpr const char* kHostClass = "com.lotusar.demo.HostActivity";
  static constexpr const char* kHostField = "instance";

  ModuleFixture() : module_(MakeConfig()) {
    host_ = &module_.UseLocalHost();
    host_->RegisterHost(kHostClass, kHostField, [this](const std::string& m) { received.push_back(m); });
  }
  ~ModuleFixture() override { std::filesystem::remove_all(dataDir_); }

  ModuleConfig MakeConfig() {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("lotus-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dataDir_);
    ModuleConfig c;
    c.assetsDir = SourceDir() + "/assets";
    c.dataDir = dataDir_.string();
    return c;
  }

  // A host call on the channel object, run now.
  void Host(const std::string& operation, const std::string& text) {
    module_.DeliverHostCall("UnityInterfaceManager", operation, text);
  }
  void NameHost() {
    Host("SetAndroidClassName", kHostClass);
    Host("SetAndroidActivityName", kHostField);
  }
  void Command(const std::string& name, const std::string& payload = "") {
    Host("UnityRecieveMessage", name + std::string(HostMessage::kSeparator) + payload);
  }
  // Each frame's jobs finish before the next frame, as the scenario runner has them; so do those that a
  // host call run at once, between frames, started.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Settle();
      module_.Frame(1.0 / 30);
      Settle();
    }
  }
  virtual void Settle() {
    module_.Run([] { WorkerPool::Current().WaitUntilIdle(10); });
  }
  template <typename F>
  decltype(auto) Run(F&& f) {
    return module_.Run(std::forward<F>(f));
  }

  std::filesystem::path dataDir_;  // before module_: the module's config is made from it
  std::vector<std::string> received;
  Module module_;
  LocalJavaBridge* host_ = nullptr;
  static inline int counter_ = 0;
};

}  // namespace lotus::test

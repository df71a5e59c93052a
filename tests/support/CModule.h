#pragma once
// A module made through the C interface, as a host makes it, and the log lines that reach a host's
// sink (which the module may call from any of its threads).
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "lotusar/lotusar.h"

namespace lotus::test {

// The project's assets, the temporary folder for data; 0 for the default screen size.
inline lotusar_module CreateCModule(int width = 0, int height = 0) {
  const std::string assets = std::string(LOTUS_SOURCE_DIR) + "/assets";
  const std::string data = std::filesystem::temp_directory_path().string();
  lotusar_desc desc{};
  desc.assets_dir = assets.c_str();
  desc.data_dir = data.c_str();
  desc.screen_width = width;
  desc.screen_height = height;
  return lotusar_create(&desc);
}

struct SinkLines {
  std::mutex mutex;
  std::vector<std::string> lines;

  static void Sink(void* user, int, const char* line) {
    auto* self = static_cast<SinkLines*>(user);
    std::lock_guard lock(self->mutex);
    self->lines.emplace_back(line);
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return lines.size();
  }
};

}  // namespace lotus::test

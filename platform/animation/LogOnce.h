#pragma once
// Writes a warning the first time a key comes up and stays silent on repeats, so a mistake made every
// frame (an unknown parameter, an event nobody receives) costs one log line, not one per frame.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace lotus {

class LogOnce {
 public:
  // Returns whether the line was written.
  bool Warn(std::string_view key, std::string_view line) {
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return false;
    seen_.emplace_back(key);
    Log::Warning(line);
    return true;
  }

 private:
  std::vector<std::string> seen_;
};

}  // namespace lotus

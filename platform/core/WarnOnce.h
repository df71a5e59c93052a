#pragma once
// A warning written the first time its key comes up and never again, so a mistake repeated every frame
// (a broken mesh, a camera that cannot render, an unknown animator parameter) costs one log line, not
// one per frame.
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/core/Log.h"

namespace lotus {

class WarnOnce {
 public:
  // Returns whether the line was written.
  bool operator()(std::string_view key, std::string_view line) {
    if (!seen_.emplace(key).second) return false;
    Log::Warning(line);
    return true;
  }
  bool Warn(std::string_view key, std::string_view line) { return (*this)(key, line); }

 private:
  std::unordered_set<std::string> seen_;
};

}  // namespace lotus

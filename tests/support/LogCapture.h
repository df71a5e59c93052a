#pragma once
// Captures the module's log lines for the lifetime of the object, so a test can check that the right
// line was written (and that nothing reached standard error).
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace lotus::test {

class LogCapture {
 public:
  LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
      lines_.emplace_back(line);
      levels_.push_back(level);
    });
  }
  ~LogCapture() { Log::SetSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  void Clear() { lines_.clear(); levels_.clear(); }

 private:
  Log::Sink previous_;
  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;
};

}  // namespace lotus::test

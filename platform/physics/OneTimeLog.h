#pragma once
// A log line written at most once per owner. A bad value on a collider or body is read every fixed
// step; one line tells the reader without flooding the log. A copy (a template's clone) starts
// fresh, so the clone's own first problem is told under its own name.
#include <string_view>

#include "platform/core/Log.h"

namespace lotus {

class OneTimeLog {
 public:
  OneTimeLog() = default;
  OneTimeLog(const OneTimeLog&) {}
  OneTimeLog& operator=(const OneTimeLog&) { return *this; }

  void Write(LogLevel level, std::string_view line) {
    if (done_) return;
    done_ = true;
    Log::Write(level, line);
  }

 private:
  bool done_ = false;
};

}  // namespace lotus

#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace lotus {
namespace {

std::atomic<bool> gEnabled{true};
std::mutex gSinkMutex;
Log::Sink gSink;

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  if (!gEnabled.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(gSinkMutex);
  if (gSink) {
    gSink(level, line);
    return;
  }
  static const char* const kTags[] = {"I", "W", "E"};
  std::fprintf(stderr, "[lotusar %s] %.*s\n", kTags[static_cast<int>(level)], static_cast<int>(line.size()),
               line.data());
}

void Log::SetEnabled(bool enabled) { gEnabled.store(enabled, std::memory_order_relaxed); }
bool Log::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(gSinkMutex);
  Sink previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}

void Log::Reset() {
  SetEnabled(true);
  SetSink({});
}

}  // namespace lotus

#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <cstdio>
#include <memory>
#include <mutex>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace lotus {
namespace {

std::atomic<bool> gEnabled{true};
// Recursive: a sink may call back into the module, which may log or set the sink, on the same thread.
// Lines still reach the sink one at a time.
std::recursive_mutex gSinkMutex;
std::shared_ptr<const Log::Sink> gSink;
// Lines a sink writes while it runs go to the default destination, not to itself again.
thread_local int tInSink = 0;

// Standard error, except on a phone, where it leads nowhere: there the system log (logcat), tag "lotusar".
void WriteToDefault(LogLevel level, std::string_view line) {
#if defined(__ANDROID__)
  static const int kPriorities[] = {ANDROID_LOG_INFO, ANDROID_LOG_WARN, ANDROID_LOG_ERROR};
  __android_log_print(kPriorities[static_cast<int>(level)], "lotusar", "%.*s", static_cast<int>(line.size()),
                      line.data());
#else
  static const char* const kTags[] = {"I", "W", "E"};
  std::fprintf(stderr, "[lotusar %s] %.*s\n", kTags[static_cast<int>(level)], static_cast<int>(line.size()),
               line.data());
#endif
}

bool IsLineBreaking(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (!gEnabled.load(std::memory_order_relaxed)) return;
  // One message, one line: a line break in a text the host sent (a language code, a name) must not
  // start a line of its own that a reader would take for the module's.
  std::string flattened;
  std::string_view line = text;
  if (std::find_if(text.begin(), text.end(), IsLineBreaking) != text.end()) {
    flattened.assign(text);
    std::replace_if(flattened.begin(), flattened.end(), IsLineBreaking, '?');
    line = flattened;
  }
  std::lock_guard lock(gSinkMutex);
  // Held by this call, so a sink that replaces the sink is not destroyed while it runs.
  const std::shared_ptr<const Sink> sink = gSink;
  if (sink && *sink && tInSink == 0) {
    ++tInSink;
    try {
      (*sink)(level, line);
    } catch (...) {
      --tInSink;
      throw;
    }
    --tInSink;
    return;
  }
  WriteToDefault(level, line);
}

void Log::SetEnabled(bool enabled) { gEnabled.store(enabled, std::memory_order_relaxed); }
bool Log::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(gSinkMutex);
  Sink previous = gSink ? *gSink : Sink();
  gSink = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  return previous;
}

void Log::Reset() {
  SetEnabled(true);
  SetSink({});
}

}  // namespace lotus

#pragma once
// The module's log: one line per message. The host switches the output on and off at run time;
// the sink (where lines go) is chosen by whoever embeds the module, and tests capture it.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace lotus {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Line breaks inside `line` are written as "?", so that one message stays one line.
  static void Write(LogLevel level, std::string_view line);
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // The switch the host controls ("SetLogEnabled"); on at start.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Replaces the destination; an empty sink restores the default one. Returns the previous one.
  static Sink SetSink(Sink sink);

  // Back to the state of a fresh run: enabled, the default destination.
  static void Reset();
};

// Builds one log line from pieces: Log::Info(Cat("loaded ", n, " items")).
template <typename... Args>
std::string Cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

}  // namespace lotus

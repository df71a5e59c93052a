#pragma once
// Readers and checks shared by the directives' checkers and actions. An action reads its arguments
// with the same reader its checker accepted them with, so the two cannot disagree.
#include <cstdint>
#include <optional>
#include <string>

#include "tools/host/Directive.h"

namespace lotus::host {

// Scene time is bounded so that a typo cannot make a run go on for ever.
inline constexpr double kMaxSeconds = 86400;
inline constexpr std::int64_t kMaxFrames = 10'000'000;
inline constexpr int kMaxScreenSide = 100'000;

// "N argument(s)" checks; `usage` is the synopsis, repeated in the message.
std::optional<std::string> CheckCount(const Args& args, std::size_t min, std::size_t max, const std::string& usage);

// A finite number of seconds in 0..kMaxSeconds.
std::optional<double> ReadSeconds(const Token& token);
std::string SecondsError(const Token& token);
// A whole number in min..max.
std::optional<std::int64_t> ReadWhole(const Token& token, std::int64_t min, std::int64_t max);

// A trailing unquoted `within SECONDS` ends `args`: `positional` is what comes before it and
// `seconds` the time-out (or `defaultSeconds` without one). An unquoted "within" anywhere after the
// first argument must be that ending.
struct WithinSplit {
  std::size_t positional = 0;
  double seconds = 0;
};
std::optional<std::string> SplitWithin(const Args& args, double defaultSeconds, WithinSplit& out);

}  // namespace lotus::host

/*
 * Turns script tokens into checked counts, numbers and time-outs. An empty optional means "no
 * complaint" from CheckCount and SplitWithin, but "refused" from the two readers, which give no
 * reason, so their callers word the message.
 */
#include "tools/host/Arguments.h"

#include <cmath>

#include "platform/core/Parse.h"

namespace lotus::host {

std::optional<std::string> CheckCount(const Args& args, std::size_t min, std::size_t max, const std::string& usage) {
  if (args.size() < min) return "missing argument (usage: " + usage + ")";
  if (args.size() > max)
    return "too many arguments (usage: " + usage + "; quote an argument that holds blanks)";
  return std::nullopt;
}

std::optional<double> ReadSeconds(const Token& token) {
  auto value = ParseDouble(token.text);
  // The isfinite test is what stops NaN, since both range comparisons are false for it.
  if (!value || !std::isfinite(*value) || *value < 0 || *value > kMaxSeconds) return std::nullopt;
  return *value;
}

std::string SecondsError(const Token& token) {
  return "\"" + token.text + "\" is not a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
}

std::optional<std::int64_t> ReadWhole(const Token& token, std::int64_t min, std::int64_t max) {
  auto value = ParseInt64(token.text);
  if (!value || *value < min || *value > max) return std::nullopt;
  return *value;
}

// On a complaint, out still holds the whole argument count and the default time.
std::optional<std::string> SplitWithin(const Args& args, double defaultSeconds, WithinSplit& out) {
  out.positional = args.size();
  out.seconds = defaultSeconds;
  // Starts at 1, so a first argument spelled within stays an ordinary value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i].quoted || args[i].text != "within") continue;
    // With five arguments the word must stand at index 3 (3 + 2 == 5), and positional becomes 3.
    if (i + 2 != args.size())
      return std::string("\"within\" must end the line, followed by one number of seconds "
                         "(quote \"within\" to use it as a value)");
    auto seconds = ReadSeconds(args[i + 1]);
    if (!seconds) return "within: " + SecondsError(args[i + 1]);
    out.positional = i;
    out.seconds = *seconds;
    break;
  }
  return std::nullopt;
}

}  // namespace lotus::host

/*
 * Turns the text of a "net.*" setting into a checked limit. Each branch of Set parses the value,
 * tests its range and stores it only when both pass, so a refused value leaves the old limit in
 * place.
 */
#include "platform/net/HttpLimits.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Parse.h"

namespace lotus {
namespace {

// Past an hour a time-out is no time-out; past a gigabyte a body is no answer the module can use.
constexpr double kLongestTimeout = 3600;
// Set's messages repeat these bounds as text, so a change here needs the same change there.
constexpr long kMostRedirects = 50;
constexpr double kLargestBody = double(std::size_t{1} << 30);

std::optional<double> Within(std::string_view value, double lowest, double highest) {
  std::optional<double> v = ParseDouble(value);
  // NaN needs the isfinite test: both range comparisons are false for it and would let it through.
  if (!v || !std::isfinite(*v) || *v < lowest || *v > highest) return std::nullopt;
  return v;
}

std::string OutOfRange(std::string_view key, std::string_view value, std::string_view range) {
  return Cat("\"", key, "\" takes ", range, ", not \"", value, "\"");
}

}  // namespace

std::optional<std::string> HttpLimits::Set(std::string_view key, std::string_view value) {
  if (key == "net.connect_timeout" || key == "net.timeout") {
    auto seconds = Within(value, 0.001, kLongestTimeout);
    if (!seconds) return OutOfRange(key, value, "seconds from 0.001 to 3600");
    (key == "net.timeout" ? totalTimeout : connectTimeout) = *seconds;
  } else if (key == "net.stall_timeout") {
    auto seconds = Within(value, 1, kLongestTimeout);
    // "2.5" is refused here, as the cast below would quietly make it 2.
    if (!seconds || *seconds != std::floor(*seconds)) return OutOfRange(key, value, "whole seconds from 1 to 3600");
    stallTimeout = static_cast<long>(*seconds);
  } else if (key == "net.max_redirects") {
    auto count = Within(value, 0, kMostRedirects);
    if (!count || *count != std::floor(*count)) return OutOfRange(key, value, "a count from 0 to 50");
    maxRedirects = static_cast<long>(*count);
  } else if (key == "net.body_limit") {
    auto bytes = Within(value, 1, kLargestBody);
    if (!bytes || *bytes != std::floor(*bytes)) return OutOfRange(key, value, "bytes from 1 to 1073741824");
    bodyLimit = static_cast<std::size_t>(*bytes);
  } else {
    return Cat("unknown setting \"", key, "\"");
  }
  // An empty optional means success; text means a refusal.
  return std::nullopt;
}

}  // namespace lotus

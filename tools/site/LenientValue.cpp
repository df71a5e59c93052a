/*
 * Turns a JSON number or a numeric text into a finite double, and narrows that to a 32-bit integer
 * when nothing is lost.
 */
#include "tools/site/LenientValue.h"

#include <cmath>
#include <limits>

#include "platform/core/Parse.h"

namespace lotus::site {

std::optional<double> LenientNumber(const Json& value) {
  std::optional<double> number;
  if (value.is_number()) number = value.get<double>();
  if (value.is_string()) number = ParseDouble(value.get_ref<const std::string&>());
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

std::optional<std::int32_t> LenientInt(const Json& value) {
  const auto number = LenientNumber(value);
  if (!number || std::trunc(*number) != *number) return std::nullopt;
  // The range test precedes the cast because converting a double outside it is undefined;
  // 2147483648 stops here.
  if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

}  // namespace lotus::site

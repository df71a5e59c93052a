#pragma once
// Strict readers for texts that come from the host. Each accepts the whole text or nothing: any
// stray character gives nullopt. White space means the ASCII set " \t\n\v\f\r" and may surround
// the value. The readers do not depend on the process locale.
#include <cstdint>
#include <optional>
#include <string_view>

namespace lotus {

std::string_view Trim(std::string_view text);

// [+|-]digits, within the range of the type.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// [+|-](digits[.digits*] | .digits)[(e|E)[+|-]digits], or one of the words NaN, Infinity,
// +Infinity, -Infinity in any letter case. A finite text too large for the type is nullopt; one
// too small to represent reads as zero of its sign.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// "true" or "false" in any letter case.
std::optional<bool> ParseBoolWord(std::string_view text);

}  // namespace lotus

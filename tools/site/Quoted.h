#pragma once
// A text from a request made safe for one log line: in double quotes, with quotes, backslashes and
// control bytes escaped (\", \\, \xNN), cut after kMaxQuotedBytes bytes with "..." after it.
#include <cstddef>
#include <string>
#include <string_view>

namespace lotus::site {

inline constexpr std::size_t kMaxQuotedBytes = 120;

std::string Quoted(std::string_view text);

}  // namespace lotus::site

#pragma once
// The clock texts of the POI list: "yyyy-MM-dd HH:mm:ss".
#include <string>
#include <string_view>

namespace lotus::site {

// The machine's local time now.
std::string LocalTimeText();

// Digits and separators in the shape "dddd-dd-dd dd:dd:dd"; the values themselves are not checked.
bool IsTimeText(std::string_view text);

}  // namespace lotus::site

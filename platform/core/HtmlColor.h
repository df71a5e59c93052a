#pragma once
// Colours written in HTML hex notation: "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (alpha opaque when
// not given), digits in either letter case. Names and anything else give nothing.
#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace lotus {

std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace lotus

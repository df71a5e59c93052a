/*
 * Reads "#" plus 3, 4, 6 or 8 hex digits into four float channels in [0, 1], giving up on the
 * whole text at the first character that is not a hex digit.
 */
#include "platform/core/HtmlColor.h"

namespace lotus {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  const bool shortForm = n <= 4;
  const std::size_t width = shortForm ? 1 : 2;
  // Alpha stays 1 for three-channel texts, because the loop then ends before index 3.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * width < n; ++i) {
    int value = 0;
    // For "80" value goes 8, then 8 * 16 + 0 = 128, stored as about 0.502.
    for (std::size_t k = 0; k < width; ++k) {
      const int d = HexDigit(digits[i * width + k]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    if (shortForm) value *= 17;  // "#F80" is "#FF8800"
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace lotus

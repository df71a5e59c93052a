/*
 * Copies a text byte by byte into a quoted, escaped and length-limited form.
 */
#include "tools/site/Quoted.h"

namespace lotus::site {

std::string Quoted(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  // The limit counts input bytes, not output: 120 control bytes become 480 characters between the
  // quotes.
  for (std::size_t i = 0; i < text.size() && i < kMaxQuotedBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  if (text.size() > kMaxQuotedBytes) out += "...";
  return out;
}

}  // namespace lotus::site

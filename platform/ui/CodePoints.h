#pragma once
// Walking UTF-8 text by code point. The UI keeps its texts well-formed (SanitizeUtf8 on the way in);
// should a broken sequence come anyway, it reads as one U+FFFD and never past the end.
#include <cstddef>
#include <string>
#include <string_view>

namespace lotus {

struct CodePoint {
  char32_t value;
  std::size_t begin;  // byte offsets into the text
  std::size_t end;
};

// The code point starting at byte `at` (which must be below text.size()).
CodePoint DecodeCodePoint(std::string_view text, std::size_t at);
std::size_t CountCodePoints(std::string_view text);
// The longest prefix with at most `limit` code points.
std::string_view FirstCodePoints(std::string_view text, std::size_t limit);

}  // namespace lotus

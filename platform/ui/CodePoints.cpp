/*
 * Decodes UTF-8 one sequence at a time. Counting and cutting both step through DecodeCodePoint's
 * end offset, so they agree on where each code point stops, broken input included. Each decode
 * advances at least one byte, which is what ends their loops.
 */
#include "platform/ui/CodePoints.h"

namespace lotus {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

CodePoint DecodeCodePoint(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, at, at + 1};
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 are left out because they could only start overlong forms. C3 A9 gives cp 3, then (3
  // << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) need = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) need = 3, cp = b0 & 0x07, min = 0x10000;
  else return {kReplacement, at, at + 1};
  std::size_t k = 1;
  for (; k <= need; ++k) {
    // The end stops before the offending byte, so that byte is decoded afresh: E2 41 reads as
    // U+FFFD and then 'A'.
    if (at + k >= text.size() || !Continuation(byte(at + k))) return {kReplacement, at, at + k};
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  // Overlongs, surrogates and values past U+10FFFF are as broken as a missing byte.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {kReplacement, at, at + k};
  return {cp, at, at + k};
}

std::size_t CountCodePoints(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); at = DecodeCodePoint(text, at).end) ++n;
  return n;
}

std::string_view FirstCodePoints(std::string_view text, std::size_t limit) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < limit && at < text.size(); ++n) at = DecodeCodePoint(text, at).end;
  return text.substr(0, at);
}

}  // namespace lotus

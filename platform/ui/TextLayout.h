#pragma once
// The measuring rule of UI text. With fonts, a character advances as far as its glyph does in the first
// font that has it, and one that no font has is left out (0 em); without fonts a wide character (CJK,
// Hangul, kana, full-width forms, emoji) advances 1 em, every other one 0.55 em. A line is 1.2 em high. Lines break at '\n'
// and, when a width is given, before the first character that would pass it: after the last space
// on the line, else between two characters when either is wide, else (a word longer than the line)
// before that character. Spaces where a line breaks belong to neither line's width.
#include <cstddef>
#include <string_view>
#include <vector>

namespace lotus {

class FontSet;

inline constexpr float kNarrowAdvanceEm = 0.55f;
inline constexpr float kWideAdvanceEm = 1.0f;
inline constexpr float kLineHeightEm = 1.2f;

bool IsWideCodePoint(char32_t cp);
float AdvanceEm(char32_t cp);
float AdvanceEm(char32_t cp, const FontSet* fonts);

struct TextLine {
  std::size_t begin = 0;  // byte range of the line's text, without the break
  std::size_t end = 0;
  float width = 0;  // in the units of fontSize
};

// `maxWidth` not positive or not finite: no wrapping. Empty text has no lines.
// `fonts` null: the em rule alone.
std::vector<TextLine> BreakLines(std::string_view text, float fontSize, float maxWidth, const FontSet* fonts = nullptr);
// The widest line when only '\n' breaks.
float UnwrappedWidth(std::string_view text, float fontSize, const FontSet* fonts = nullptr);

}  // namespace lotus

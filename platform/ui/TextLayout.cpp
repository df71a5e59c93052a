/*
 * Measures text and cuts it into lines in a single forward pass. LineBreaker adds up advances
 * while remembering the latest place where the line may end; when a visible character would
 * overflow, it closes the line there and carries the rest over to the next. Lines are byte offsets
 * into the caller's text, not copies. UnwrappedWidth runs the same pass with wrapping off.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FontSet.h"
#include "platform/ui/CodePoints.h"

namespace lotus {

bool IsWideCodePoint(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  // Both ends of a range are included. Half-width kana from 0xFF61 fall outside the table and
  // count as narrow.
  static constexpr Range kWide[] = {
      {0x1100, 0x115F},   // Hangul Jamo leading consonants
      {0x2E80, 0x303E},   // CJK radicals, punctuation
      {0x3041, 0x33FF},   // kana, bopomofo, CJK compatibility
      {0x3400, 0x4DBF},   // CJK extension A
      {0x4E00, 0x9FFF},   // CJK unified ideographs
      {0xA000, 0xA4CF},   // Yi
      {0xAC00, 0xD7A3},   // Hangul syllables
      {0xF900, 0xFAFF},   // CJK compatibility ideographs
      {0xFE30, 0xFE4F},   // CJK compatibility forms
      {0xFF00, 0xFF60},   // full-width forms
      {0xFFE0, 0xFFE6},   // full-width signs
      {0x1F300, 0x1F64F}, // pictographs, emoticons
      {0x1F680, 0x1F6FF}, // transport symbols
      {0x1F900, 0x1F9FF}, // supplemental pictographs
      {0x20000, 0x3FFFD}, // CJK extensions B and later
  };
  for (const Range& r : kWide)
    if (cp >= r.first && cp <= r.last) return true;
  return false;
}

float AdvanceEm(char32_t cp) { return IsWideCodePoint(cp) ? kWideAdvanceEm : kNarrowAdvanceEm; }

// Fonts replace the em rule for widths only; LineBreaker still asks IsWideCodePoint where a line
// may break.
float AdvanceEm(char32_t cp, const FontSet* fonts) { return fonts != nullptr ? fonts->AdvanceEm(cp) : AdvanceEm(cp); }

namespace {
// A little slack, so that text measured to fit exactly does not wrap from rounding.
constexpr float kFitSlack = 1e-3f;

// Good for one Run, which moves the lines out.
class LineBreaker {
 public:
  // A NaN width fails the first test, so it turns wrapping off as well.
  LineBreaker(std::string_view text, float fontSize, float maxWidth, const FontSet* font)
      : text_(text), font_(font), fontSize_(fontSize), wraps_(maxWidth > 0 && std::isfinite(maxWidth)), maxWidth_(maxWidth) {}

  std::vector<TextLine> Run() {
    for (std::size_t at = 0; at < text_.size();) {
      const CodePoint cp = DecodeCodePoint(text_, at);
      at = cp.end;
      if (cp.value == U'\n') {
        Emit(cp.begin, width_);
        NewLine(cp.end, 0);
      } else if (cp.value == U' ') {
        Space(cp);
      } else {
        Visible(cp);
      }
    }
    // The last line has no break to close it. A trailing '\n' therefore yields an empty last line:
    // "a\n" gives the ranges 0-1 and 2-2.
    Emit(text_.size(), width_);
    return std::move(lines_);
  }

 private:
  float Advance(char32_t cp) const { return AdvanceEm(cp, font_) * fontSize_; }

  void Space(const CodePoint& cp) {
    // The first space of a run fixes where the line ends, later ones only push the restart: in "ab
    // cd" the line ends at 2 and the next starts at 4.
    if (previous_ != U' ') {
      breakAt_ = cp.begin;
      breakWidth_ = width_;
    }
    resumeAt_ = cp.end;
    hasBreak_ = true;
    width_ += Advance(cp.value);
    previous_ = cp.value;
  }

  void Visible(const CodePoint& cp) {
    // A line's first character is never wrapped, so a character wider than maxWidth still gets a
    // line instead of leaving an empty one.
    const bool onLine = cp.begin > begin_;
    if (onLine && previous_ != U' ' && (IsWideCodePoint(cp.value) || IsWideCodePoint(previous_))) {
      breakAt_ = resumeAt_ = cp.begin;
      breakWidth_ = width_;
      hasBreak_ = true;
    }
    const float advance = Advance(cp.value);
    if (wraps_ && onLine && width_ + advance > maxWidth_ + kFitSlack) {
      if (hasBreak_) {
        Emit(breakAt_, breakWidth_);
        char32_t last = 0;
        // With size 10, width 30 and no fonts, "ab cdef" reaches 27.5 after 'd', and 'e' would
        // make 33. The line "ab" is emitted with width 11, and "cd" is measured again as the 11
        // the new line starts with.
        NewLine(resumeAt_, WidthOf(resumeAt_, cp.begin, last));
        previous_ = last;
      } else {
        Emit(cp.begin, width_);
        NewLine(cp.begin, 0);
      }
    }
    width_ += advance;
    previous_ = cp.value;
  }

  // `begin_` must still be the old line's start, so Emit comes before NewLine.
  void Emit(std::size_t end, float width) { lines_.push_back({begin_, end, width}); }
  void NewLine(std::size_t begin, float width) {
    begin_ = begin;
    width_ = width;
    hasBreak_ = false;
    previous_ = 0;
  }
  // `last` is left alone when the range is empty, so the caller's 0 then stands for no previous
  // character.
  float WidthOf(std::size_t begin, std::size_t end, char32_t& last) const {
    float w = 0;
    for (std::size_t at = begin; at < end;) {
      const CodePoint cp = DecodeCodePoint(text_, at);
      w += Advance(cp.value);
      last = cp.value;
      at = cp.end;
    }
    return w;
  }

  std::string_view text_;
  const FontSet* font_;
  float fontSize_;
  bool wraps_;
  float maxWidth_;
  std::vector<TextLine> lines_;
  std::size_t begin_ = 0;
  float width_ = 0;
  // Where the line would end if it broke now, its width then, and where the next line would start.
  bool hasBreak_ = false;
  std::size_t breakAt_ = 0, resumeAt_ = 0;
  float breakWidth_ = 0;
  char32_t previous_ = 0;
};
}  // namespace

std::vector<TextLine> BreakLines(std::string_view text, float fontSize, float maxWidth, const FontSet* font) {
  if (text.empty()) return {};
  return LineBreaker(text, fontSize, maxWidth, font).Run();
}

float UnwrappedWidth(std::string_view text, float fontSize, const FontSet* font) {
  float widest = 0;
  for (const TextLine& l : BreakLines(text, fontSize, 0, font)) widest = std::max(widest, l.width);
  return widest;
}

}  // namespace lotus

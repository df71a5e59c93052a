/*
 * Checks how text is measured and broken into lines, first with the free functions and then
 * through the Text component. Two sets of widths are in play: a fixed em rule when no font is
 * given, and glyph advances when there is one. FontPin settles which of them a component test
 * sees, so it has to be made before the text is measured. Tests that need real glyphs are skipped
 * on a machine without a suitable font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SharedFont.h"
#include "platform/ui/Text.h"
#include "ui/FontPin.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

std::vector<std::string> LineTexts(std::string_view text, float size, float width) {
  std::vector<std::string> out;
  // A TextLine holds begin and end offsets into the text, end exclusive, so each piece is cut from
  // the original string.
  for (const TextLine& l : BreakLines(text, size, width)) out.emplace_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

TEST(TextLayoutTest, WideCharactersAreOneEmAndOthersPointFiftyFive) {
  struct Case {
    const char* text;
    float width;  // at font size 20
  };
  const Case cases[] = {
      {"", 0},
      {"abcd", 4 * 11},
      {"\xE9\xBE\x99\xE5\xB1\xB1\xE5\xAF\xBA", 3 * 20},     // 龙山寺
      {"caf\xC3\xA9", 4 * 11},                              // é is narrow
      {"\xF0\x9F\x98\x80!", 20 + 11},                       // an emoji and a mark
      {"ab\nabcdef\nc", 6 * 11},                            // the widest line
  };
  // Widths count characters, not bytes: the five bytes of "café" give 4 * 11 = 44. A line break
  // adds no width of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(UnwrappedWidth(c.text, 20), c.width);
  }
}

TEST(TextLayoutTest, LinesBreakAfterSpacesBetweenWideCharactersOrInsideOverlongWords) {
  struct Case {
    const char* name;
    const char* text;
    float width;  // at font size 10: a narrow character is 5.5 wide, a wide one 10
    std::vector<std::string> lines;
  };
  // At 45, "one two" takes 7 * 5.5 = 38.5 and one more letter after the space would need 49.5. In
  // the last case the wide character and "a" would fit in 20, but the word stays together because
  // "abc" fits on a line of its own. Its literal is in two parts because the hex escape would
  // otherwise take in the letters a, b and c as digits.
  const Case cases[] = {
      {"no width, no wrap", "one two three", 0, {"one two three"}},
      {"at the last space", "one two three", 45, {"one two", "three"}},
      {"exact fit stays", "abcd", 22, {"abcd"}},
      {"overlong word", "abcdefgh", 22, {"abcd", "efgh"}},
      {"hard breaks too", "ab\n\ncd", 100, {"ab", "", "cd"}},
      {"wide characters break anywhere", "\xE9\xBE\x99\xE5\xB1\xB1\xE5\xAF\xBA", 25,
       {"\xE9\xBE\x99\xE5\xB1\xB1", "\xE5\xAF\xBA"}},
      {"a word after wide text moves whole", "\xE9\xBE\x99" "abc", 20, {"\xE9\xBE\x99", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineTexts(c.text, 10, c.width), c.lines);
  }
  const std::vector<TextLine> lines = BreakLines("one two three", 10, 45);
  EXPECT_FLOAT_EQ(lines[0].width, 7 * 5.5f) << "the space at the break is on neither line";
}

class TextTest : public test::UiFixture {};

TEST_F(TextTest, PreferredHeightWrapsAtTheRectWidthAndPreferredWidthDoesNot) {
  test::FontPin pin(test::kNoFont);  // the em rule
  RectTransform* r = AddBox("Title", canvasObject, 0, 0, 45, 100);
  auto* t = r->gameObject().AddComponent<Text>();
  t->fontSize = 10;
  t->SetText("one two three");
  // All 13 characters on one line, though the rect is only 45 wide.
  EXPECT_FLOAT_EQ(t->preferredWidth(), 13 * 5.5f);
  // Two lines, each 1.2 times the font size.
  EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * 12.0f);
  // Overflow turns wrapping off, so the same text needs a single line.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_FLOAT_EQ(t->preferredHeight(), 12.0f);
  t->SetText("");
  EXPECT_EQ(t->preferredWidth(), 0);
  EXPECT_EQ(t->preferredHeight(), 0);
}

TEST_F(TextTest, WithAFontLinesAreMeasuredByItsGlyphsAndBreakWhereTheyEnd) {
  test::FontPin pin(nullptr);
  const FontSet* font = SharedFonts();
  if (font == nullptr) GTEST_SKIP() << "no CJK font installed";
  const std::string text = "Longshan \xE9\xBE\x99\xE5\xB1\xB1\xE5\xAF\xBA temple";  // 龙山寺
  float glyphs = 0;
  // AdvanceEm is in ems, hence the factor of the font size.
  for (char32_t cp : std::u32string(U"Longshan \u9F99\u5C71\u5BFA temple")) glyphs += font->AdvanceEm(cp) * 20;
  auto* t = AddBox("T", canvasObject, 0, 0, 1000, 100)->gameObject().AddComponent<Text>();
  t->fontSize = 20;
  t->SetText(text);
  EXPECT_FLOAT_EQ(t->preferredWidth(), glyphs);
  // Without this difference, the check above could pass with the font ignored.
  EXPECT_NE(t->preferredWidth(), UnwrappedWidth(text, 20)) << "the em rule would give the same width";
  // At a width the em rule could not fit "Longshan" into, the font's narrower Latin letters still fit it.
  const float longshan = UnwrappedWidth("Longshan", 20, font);
  // The line-break check below means something only if the font's word is narrower than the em
  // rule's.
  ASSERT_LT(longshan, UnwrappedWidth("Longshan", 20));
  // The extra 1 leaves room for rounding. The space after "Longshan" does not count towards its
  // line.
  const std::vector<TextLine> lines = BreakLines(text, 20, longshan + 1, font);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "Longshan");
  for (const TextLine& l : lines) EXPECT_LE(l.width, longshan + 1);
  // A code point that no font has is left out: U+10FFFD (private use) takes no room.
  EXPECT_FALSE(font->Has(U'\U0010FFFD'));
  EXPECT_FLOAT_EQ(UnwrappedWidth("a\xF4\x8F\xBF\xBD", 20, font), font->AdvanceEm(U'a') * 20);
}

TEST_F(TextTest, BrokenUtf8AndNonPositiveFontSizesAreLoggedNotFatal) {
  auto* t = AddBox("T", canvasObject, 0, 0, 100, 100)->gameObject().AddComponent<Text>();
  test::LogCapture log;
  t->SetText("ok\xC3");
  // The lone lead byte becomes U+FFFD and the text before it is kept.
  EXPECT_EQ(t->text(), "ok\xEF\xBF\xBD");
  EXPECT_TRUE(log.Contains("not well-formed UTF-8"));
  t->fontSize = 0;
  // Setting the size is a plain assignment; it is measuring that finds the zero, gives 0 and logs,
  // so the log is checked last.
  EXPECT_EQ(t->preferredWidth(), 0);
  EXPECT_EQ(t->preferredHeight(), 0);
  EXPECT_TRUE(log.Contains("font size 0 is not positive"));
}

}  // namespace
}  // namespace lotus

// Text painted straight into a picture, as the map's titles are.
#include <gtest/gtest.h>

#include "platform/render/SharedFont.h"
#include "platform/ui/TextBlit.h"
#include "ui/FontPin.h"

namespace lotus::test {
namespace {

// Totals over the inked pixels; xMax stays -1 when there are none.
struct Ink {
  int pixels = 0, coloured = 0, xMax = -1;
};
Ink InkOf(const Picture& p) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Color32 c = p.at(x, y);
      // Black is the background, and alpha is left out of the test.
      if (c.r + c.g + c.b == 0) continue;
      ++ink.pixels;
      // Red text on black leaves green and blue near zero, so a clear amount of either means the
      // glyph brought its own colours.
      ink.coloured += c.g > 60 || c.b > 60;
      ink.xMax = std::max(ink.xMax, x);
    }
  return ink;
}

TEST(TextBlitTest, ACharacterNoFontHasIsLeftOutAndAnEmojiKeepsItsColours) {
  FontPin pin(nullptr);
  const FontSet* fonts = SharedFonts();
  if (fonts == nullptr) GTEST_SKIP() << "no CJK font installed";
  Picture picture(64, 32, Color32{0, 0, 0, 255});
  // U+10FFFD (in no font), then 寺, in red.
  const float pen = BlitText(picture, "\xF4\x8F\xBF\xBD\xE5\xAF\xBA", {0, 8}, 20, Color::Red());
  EXPECT_FLOAT_EQ(pen, fonts->AdvanceEm(U'\u5BFA') * 20) << "the missing character takes no room";
  Ink ink = InkOf(picture);
  EXPECT_GT(ink.pixels, 20);
  EXPECT_EQ(ink.coloured, 0) << "red strokes only";
  // One em at size 20 starting from x = 0, with a pixel to spare; room left for the missing
  // character would push the ink past this.
  EXPECT_LE(ink.xMax, 21);

  if (!fonts->Has(U'\U0001F64F')) GTEST_SKIP() << "no emoji font installed";
  // A fresh picture, so the red strokes are not counted with the emoji.
  picture = Picture(64, 32, Color32{0, 0, 0, 255});
  BlitText(picture, "\xF0\x9F\x99\x8F", {0, 8}, 20, Color::Red());  // 🙏
  ink = InkOf(picture);
  EXPECT_GT(ink.coloured, 20) << "colours a red tint could not give";
}

TEST(TextBlitTest, WithoutAFontEachCharacterIsAFaintBox) {
  FontPin pin(kNoFont);
  Picture picture(64, 32, Color32{0, 0, 0, 255});
  const float pen = BlitText(picture, "ab", {0, 8}, 20, Color::White());
  EXPECT_FLOAT_EQ(pen, 2 * 0.55f * 20);
  // Inside the first character's cell, which is 11 wide and starts at y = 8.
  const Color32 c = picture.at(5, 12);
  EXPECT_NEAR(c.r, 255 * 0.35, 2) << "a faint box";
}

}  // namespace
}  // namespace lotus::test

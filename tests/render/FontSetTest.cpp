// Which font draws a character, and which files the process's fonts come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/FontSet.h"
#include "platform/render/GlyphCache.h"
#include "platform/render/SharedFont.h"
#include "support/LogCapture.h"
#include "ui/FontPin.h"

namespace lotus::test {
namespace {

constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The tests that need real fonts skip themselves when a file is absent, so a machine without these
// packages reports no failure.
bool Installed(const char* path) { return std::filesystem::exists(path); }

TEST(FontListTest, ColonsSeparateTheFilesAndEmptyEntriesAreDropped) {
  using List = std::vector<std::string>;
  // Paths keep their order, which later decides which font is asked first.
  EXPECT_EQ(SplitFontList("a.ttf:b/c.ttc"), (List{"a.ttf", "b/c.ttc"}));
  EXPECT_EQ(SplitFontList("::a.ttf::"), (List{"a.ttf"}));
  EXPECT_EQ(SplitFontList(""), List{});
}

class FontSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running, so the bodies can use set
    // without checking it.
    if (!Installed(kCjk) || !Installed(kEmoji)) GTEST_SKIP() << "needs fonts-wqy-microhei and fonts-noto-color-emoji";
    std::vector<std::unique_ptr<Font>> fonts;
    fonts.push_back(Font::Open(kCjk, nullptr));
    fonts.push_back(Font::Open(kEmoji, nullptr));
    set.emplace(std::move(fonts));
    ASSERT_EQ(set->size(), 2u);
  }
  // Empty until SetUp has opened the fonts, and built anew for each test, so a test may move it
  // away.
  std::optional<FontSet> set;
};

TEST_F(FontSetTest, EachCharacterComesFromTheFirstFontThatHasIt) {
  EXPECT_EQ(set->FontFor(U'\u5BFA')->path(), kCjk);       // 寺
  EXPECT_EQ(set->FontFor(U'\U0001F64F')->path(), kEmoji);  // 🙏
  // A private-use code point that neither font has: no font, no advance and no glyph, rather than
  // a substitute box.
  EXPECT_EQ(set->FontFor(U'\U0010FFFD'), nullptr);
  EXPECT_EQ(set->AdvanceEm(U'\U0010FFFD'), 0) << "left out";
  EXPECT_GT(set->AdvanceEm(U'\U0001F64F'), 0.9f);
  EXPECT_FALSE(set->Render(U'\U0010FFFD', 32).has_value());
  EXPECT_FLOAT_EQ(set->ascenderEm(), set->primary().ascenderEm()) << "lines keep the CJK font's measure";
}

TEST_F(FontSetTest, AColourGlyphIsScaledFromItsStrikeToThePixelSize) {
  for (int pixels : {12, 32, 200}) {
    const std::optional<Glyph> g = set->Render(U'\U0001F64F', pixels);
    ASSERT_TRUE(g.has_value()) << pixels;
    EXPECT_TRUE(g->color);
    // Noto's pictures are about 1.25 em wide and 1.17 em high, plus the border.
    EXPECT_NEAR(g->picture.width, pixels * 1.25 + 2, 2) << pixels;
    // At 32 pixels this expects about 32 * 1.17 + 2 = 39 rows, give or take 2.
    EXPECT_NEAR(g->picture.height, pixels * 1.17 + 2, 2) << pixels;
    EXPECT_GT(g->top, pixels / 2) << "most of it above the baseline";
    int tinted = 0;
    // Counts texels more than half opaque whose channels differ; a plain coverage mask has equal
    // channels and would count none.
    for (const Color32& c : g->picture.pixels) tinted += c.a > 128 && !(c.r == c.g && c.g == c.b);
    EXPECT_GT(tinted, pixels) << "colours, not a white coverage mask";
  }
  // The CJK font's glyph is a mask to be tinted by the text colour, so it must not be flagged as
  // coloured.
  const std::optional<Glyph> ideograph = set->Render(U'\u5BFA', 32);
  ASSERT_TRUE(ideograph.has_value());
  EXPECT_FALSE(ideograph->color);
}

TEST(SharedFontTest, AListChoosesTheFilesInItsOrderPassingOverThoseThatDoNotOpen) {
  if (!Installed(kCjk) || !Installed(kEmoji)) GTEST_SKIP() << "needs fonts-wqy-microhei and fonts-noto-color-emoji";
  LogCapture log;
  // Emoji is listed before CJK, the reverse of the fixture, so the primary font shows that the
  // list's order counts and not a built-in preference.
  FontPin pin((std::string("missing.ttf:") + kEmoji + ":" + kCjk).c_str());
  const FontSet* fonts = SharedFonts();
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(fonts->size(), 2u);
  EXPECT_EQ(fonts->primary().path(), kEmoji);
  EXPECT_TRUE(log.Contains("LOTUS_FONT: missing.ttf: not a font file FreeType can read; passed over"));
}

TEST(SharedFontTest, TheHostsFilesComeBeforeTheEnvironmentsAndTakeEffectAtTheNextUse) {
  if (!Installed(kCjk) || !Installed(kEmoji)) GTEST_SKIP() << "needs fonts-wqy-microhei and fonts-noto-color-emoji";
  FontPin pin(kCjk);
  ASSERT_EQ(SharedFonts()->size(), 1u);
  EXPECT_FALSE(SharedFonts()->Has(U'\U0001F64F'));
  // The host's list replaces the pinned one instead of adding to it: two files give a size of 2,
  // not 3. The empty list further down withdraws it, so later tests don't inherit it.
  SetFontFiles({kCjk, kEmoji});
  EXPECT_EQ(SharedFonts()->size(), 2u) << "without a reset of this thread's fonts";
  EXPECT_TRUE(SharedFonts()->Has(U'\U0001F64F'));
  SetFontFiles({});
  EXPECT_EQ(SharedFonts()->size(), 1u) << "back to LOTUS_FONT";
}

TEST(SharedFontTest, WhenNoFileOpensThereAreNoFonts) {
  LogCapture log;
  // The pin shuts out fonts the machine may have, so the null result doesn't depend on what is
  // installed.
  FontPin pin(kNoFont);
  EXPECT_EQ(SharedFonts(), nullptr);
  EXPECT_TRUE(log.Contains("no font: the host gave none"));
}

// A walk past labels asks for every size in turn: past its bound the cache lets go of the sizes used
// longest ago, keeps what the texts since then use, and never empties all at once.
TEST_F(FontSetTest, TheGlyphCacheLetsGoOfTheGlyphsUsedLongestAgo) {
  GlyphCache cache(std::move(*set));
  std::size_t highest = 0;
  constexpr int kLargest = 160;
  for (int size = kMinGlyphPixels; size <= kLargest; ++size) {
    // Trimming comes before the lookups of each round, so bytes() can pass the bound within a
    // round; highest records that peak.
    cache.Trim();
    ASSERT_NE(cache.Find(U'\u5BFA', 48), nullptr);  // 寺 on a label that stays in view
    // Eight ideographs at each size, none of them the one looked up at 48 above, so that glyph
    // stays only because each round uses it again.
    for (char32_t cp = U'\u4E00'; cp < U'\u4E00' + 8; ++cp) cache.Find(cp, size);
    highest = std::max(highest, cache.bytes());
  }
  EXPECT_GT(highest, kGlyphCacheBytes) << "the walk must go past the bound for this to show anything";
  cache.Trim();
  EXPECT_LE(cache.bytes(), kGlyphCacheBytes);
  // Guards against a trim that clears everything, which would meet the upper bound just as well.
  EXPECT_GT(cache.bytes(), kGlyphCacheBytes / 2) << "trimmed, not emptied";
  EXPECT_TRUE(cache.Holds(U'\u5BFA', 48)) << "used by every text";
  EXPECT_TRUE(cache.Holds(U'\u4E00', kLargest)) << "the newest size";
  // Size 100 was last asked for 60 rounds before the end, while 160 came in the last one.
  EXPECT_FALSE(cache.Holds(U'\u4E00', 100)) << "a size of long ago";
}

}  // namespace
}  // namespace lotus::test

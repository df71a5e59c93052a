/*
 * Checks conversion between UTF-8 and UTF-16, validation, and the repair of ill-formed input.
 * Valid text must survive conversion and sanitizing unchanged, while broken sequences become
 * U+FFFD. Repair can happen either in SanitizeUtf8 or on the way through UTF-16, and the tests
 * require both routes to give identical bytes. The expected strings for broken input are built
 * with Rep.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Random.h"

namespace lotus {
namespace {

// The three-byte UTF-8 encoding of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

std::string Rep(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kFffd;
  return s;
}

TEST(Utf8, EmojiCrossesAsSurrogatePairAndBack) {
  const std::string praying = "\xF0\x9F\x99\x8F";  // U+1F64F
  const std::u16string wide = Utf8ToUtf16(praying);
  // U+1F64F less 0x10000 is 0xF64F. Its top bits, 0x3D, are added to 0xD800 and its low ten bits,
  // 0x24F, to 0xDC00.
  EXPECT_EQ(wide, (std::u16string{char16_t(0xD83D), char16_t(0xDE4F)}));
  EXPECT_EQ(Utf16ToUtf8(wide), praying);

  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC" + praying + "z";  // a e-acute euro emoji z
  EXPECT_TRUE(IsValidUtf8(mixed));
  EXPECT_EQ(Utf8ToUtf16(mixed), (std::u16string{u'a', char16_t(0xE9), char16_t(0x20AC), char16_t(0xD83D),
                                                 char16_t(0xDE4F), u'z'}));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(mixed)), mixed);
  EXPECT_EQ(SanitizeUtf8(mixed), mixed);
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  // Encoding each scalar by hand through the 16-bit form checks both directions against each other
  // and against the sequence lengths at every boundary (0x7F/0x80, 0x7FF/0x800, 0xFFFF/0x10000).
  std::u16string wide;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not scalar values. Left in, they would be replaced or would pair up with a
    // neighbour, and the round trip could not match.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      wide.push_back(static_cast<char16_t>(cp));
    } else {
      // The first such value, U+10000, gives D800 DC00, and the last, U+10FFFF, gives DBFF DFFF.
      wide.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  const std::string narrow = Utf16ToUtf8(wide);
  // 128 one-byte, 1920 two-byte, 61440 three-byte (without surrogates), 1048576 four-byte values.
  EXPECT_EQ(narrow.size(), 128u * 1 + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  EXPECT_TRUE(IsValidUtf8(narrow));
  EXPECT_EQ(Utf8ToUtf16(narrow), wide);
}

struct BadCase {
  const char* name;
  // Filled from plain string literals, which end at the first NUL, so a case containing a zero
  // byte would need an explicit length.
  std::string bytes;
  std::string sanitized;
};

TEST(Utf8, IllFormedBytesBecomeReplacementCharacters) {
  // The counts follow one rule: a truncated sequence that was well formed so far becomes a single
  // U+FFFD, and any other bad byte gets its own. E2 82 at the end is a valid start, so it gives
  // one. In E0 80 AF, 80 may not follow E0, so each of the three bytes is replaced separately.
  const BadCase cases[] = {
      {"lone continuation", "a\x80z", "a" + Rep(1) + "z"},
      {"invalid lead bytes", "\xC0\xC1\xF5\xFF", Rep(4)},
      {"overlong two-byte NUL", "\xC0\x80", Rep(2)},
      {"overlong three-byte", "\xE0\x80\xAF", Rep(3)},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", Rep(4)},
      {"encoded high surrogate", "\xED\xA0\x80", Rep(3)},
      {"encoded low surrogate", "\xED\xBF\xBF", Rep(3)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Rep(4)},
      {"truncated three-byte at end", "x\xE2\x82", "x" + Rep(1)},
      {"truncated four-byte before ASCII", "\xF0\x9F\x99!", Rep(1) + "!"},
      {"lead followed by lead", "\xC3\xC3\xA9", Rep(1) + "\xC3\xA9"},
      {"five-byte form", "\xF8\x88\x80\x80\x80", Rep(5)},
  };
  for (const BadCase& c : cases) {
    EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.name;
    const std::string fixed = SanitizeUtf8(c.bytes);
    EXPECT_EQ(fixed, c.sanitized) << c.name;
    EXPECT_TRUE(IsValidUtf8(fixed)) << c.name;
    // The 16-bit conversion repairs the same way.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes)), c.sanitized) << c.name;
  }
}

TEST(Utf8, RepairOfRandomBytesIsValidAndConsistent) {
  // Bytes biased towards the interesting lead and continuation ranges.
  static const unsigned char kPool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                        0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  Random rng(5);
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    // The upper bound is exclusive, so lengths run from 0 to 11 and empty strings are tested too.
    // The pool index below likewise stops at the last element.
    const int n = rng.Range(0, 12);
    for (int k = 0; k < n; ++k) s.push_back(static_cast<char>(kPool[rng.Range(0, sizeof kPool)]));
    const std::string fixed = SanitizeUtf8(s);
    ASSERT_TRUE(IsValidUtf8(fixed)) << testing::PrintToString(s);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), fixed) << testing::PrintToString(s);
    // Some random strings happen to be valid, and repair must leave those untouched.
    if (IsValidUtf8(s)) {
      EXPECT_EQ(fixed, s);
    }
  }
}

TEST(Utf8, BoundaryValuesThatAreValid) {
  // These sit at the edges of the permitted ranges: ED 9F BF is U+D7FF, just below the surrogates,
  // EE 80 80 is U+E000, just above them, and F4 8F BF BF is U+10FFFF. The NUL string passes its
  // length, since without it the constructor would stop at the zero byte and produce an empty
  // string.
  for (const std::string& s : {std::string("\x7F"), std::string("\xC2\x80"), std::string("\xDF\xBF"),
                              std::string("\xE0\xA0\x80"), std::string("\xED\x9F\xBF"), std::string("\xEE\x80\x80"),
                              std::string("\xEF\xBF\xBF"), std::string("\xF0\x90\x80\x80"),
                              std::string("\xF4\x8F\xBF\xBF"), std::string("\0", 1), std::string()}) {
    EXPECT_TRUE(IsValidUtf8(s)) << testing::PrintToString(s);
    EXPECT_EQ(SanitizeUtf8(s), s);
  }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
  // A high surrogate pairs only with the unit directly after it. In high, high, low the first is
  // therefore replaced alone and the other two still form the emoji. U+FFFE and U+FFFF are
  // non-characters but valid scalar values, so they are kept.
  const struct {
    const char* name;
    std::u16string wide;
    std::string narrow;
  } cases[] = {
      {"lone high at end", u"a" + std::u16string(1, char16_t(0xD83D)), "a" + Rep(1)},
      {"lone low", std::u16string(1, char16_t(0xDE4F)) + u"b", Rep(1) + "b"},
      {"reversed pair", std::u16string{char16_t(0xDE4F), char16_t(0xD83D)}, Rep(2)},
      {"high then high then low",
       std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE4F)}, Rep(1) + "\xF0\x9F\x99\x8F"},
      {"non-characters pass", std::u16string{char16_t(0xFFFE), char16_t(0xFFFF)}, "\xEF\xBF\xBE\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.wide), c.narrow) << c.name;
}

}  // namespace
}  // namespace lotus

/*
 * Checks white space trimming and the text parsers, which return an empty optional for malformed
 * text or a value too large for the type. Tables pair a text with its expected result, and a
 * shared helper prints what came back when a number row fails. Cases that == cannot judge, such as
 * NaN and the sign of zero, get checks of their own. One test changes the process-wide locale and
 * has to restore it.
 */
#include "platform/core/Parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace lotus {
namespace {

// nullopt is spelled as an absent value in the tables below.
template <typename T>
struct Case {
  // A plain C string ends at its first NUL, so texts with an embedded NUL cannot go in these
  // tables.
  const char* text;
  std::optional<T> expected;
};

template <typename T>
std::string Show(const std::optional<T>& v) {
  if (!v) return "nullopt";
  return std::to_string(*v);
}

TEST(Trim, StripsAsciiWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t\n\v\f\rab c\r\n "), "ab c");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  // A no-break space (U+00A0 in UTF-8) is not ASCII white space.
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");
}

TEST(ParseInt32, AcceptsOnlyWholeDecimalIntegersInRange) {
  const Case<std::int32_t> cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"  17\t\n", 17},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1 2", std::nullopt},
      {"1,000", std::nullopt},
  };
  // INT32_MIN is accepted although its magnitude does not fit a positive int32, while one step
  // beyond either limit is refused rather than wrapped or clamped.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInt32(c.text), c.expected) << '"' << c.text << "\" gave " << Show(ParseInt32(c.text));
  }
}

TEST(ParseInt64, UsesTheSixtyFourBitRange) {
  const Case<std::int64_t> cases[] = {
      {"2147483648", 2147483648LL},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"+9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {" -12 ", -12},
      {"12-", std::nullopt},
      {"1_000", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInt64(c.text), c.expected) << '"' << c.text << "\" gave " << Show(ParseInt64(c.text));
  }
}

TEST(ParseInt, EmbeddedNulIsJunk) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL as a third character; passed as a C string the text would end
  // after 12 and parse.
  EXPECT_EQ(ParseInt32("12\0"sv), std::nullopt);
  EXPECT_EQ(ParseDouble("1.5\0"sv), std::nullopt);
}

TEST(ParseDouble, ReadsDecimalNumbers) {
  const Case<double> cases[] = {
      {"0", 0.0},
      {"1e3", 1000.0},
      {"-.5", -0.5},
      {"5.", 5.0},
      {"+2.5E-3", 0.0025},
      {"  22.3  ", 22.3},
      {"114.123456789", 114.123456789},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9e-324},
      {"00012.50", 12.5},
      {"1E+0", 1.0},
      {".5e1", 5.0},
      // Too small to represent reads as zero; too large is refused.
      {"1e-400", 0.0},
      {"0e999999999999999999999", 0.0},
      {"1e400", std::nullopt},
      {"1e999999999999999999999", std::nullopt},
      {"0.000001e310", 1e304},
      {"0.001e312", std::nullopt},
      {"12abc", std::nullopt},
      {"1,5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"0x1p3", std::nullopt},
      {"inf", std::nullopt},
      {"infinite", std::nullopt},
      {"nan(1)", std::nullopt},
      {"-NaN", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1 e3", std::nullopt},
  };
  // The size check applies to the finished value, not the exponent alone: 0.000001e310 is 1e304
  // and fits, while 0.001e312 is 1e309 and exceeds the double range. A zero with a huge exponent
  // is still zero.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << "\" gave " << Show(ParseDouble(c.text));
  }
  // The sign survives for zeros, including an underflow.
  ASSERT_TRUE(ParseDouble("-0").has_value());
  // -0 == 0 holds, so the comparison in the table cannot see the sign and signbit has to.
  EXPECT_TRUE(std::signbit(*ParseDouble("-0")));
  EXPECT_TRUE(std::signbit(*ParseDouble("-1e-999")));
}

TEST(ParseDouble, NamedValuesInAnyCase) {
  for (const char* text : {"NaN", "nan", "NAN", " nAn "}) {
    const auto v = ParseDouble(text);
    ASSERT_TRUE(v.has_value()) << text;
    // NaN compares unequal to itself, so an EXPECT_EQ against it would fail.
    EXPECT_TRUE(std::isnan(*v)) << text;
  }
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ParseDouble("Infinity"), inf);
  EXPECT_EQ(ParseDouble("+INFINITY"), inf);
  EXPECT_EQ(ParseDouble("\t-infinity\n"), -inf);
  EXPECT_EQ(ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
}

TEST(ParseFloat, RoundsOnceFromTheTextAndRefusesOverflow) {
  const Case<float> cases[] = {
      {"0.1", 0.1f},
      {"3.4028235e38", 3.4028235e38f},
      {"1e-40", 1e-40f},
      {"-2.25", -2.25f},
      {"1e40", std::nullopt},
      {"3.5e38", std::nullopt},
      {"1e-50", 0.0f},
      {"1.5f", std::nullopt},
  };
  // 1e40 fits a double but not a float and is refused, 1e-40 is kept as a subnormal, and 1e-50
  // lies below the smallest subnormal and reads as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFloat(c.text), c.expected) << '"' << c.text << "\" gave " << Show(ParseFloat(c.text));
  }
  // Halfway between two floats but slightly above it: reading through double first would round the
  // double to the midpoint and then to even, the wrong neighbour.
  EXPECT_EQ(ParseFloat("1.00000005960464477550"), 1.00000011920928955078125f);
}

TEST(ParseDouble, IgnoresTheProcessLocale) {
  // A decimal-comma locale must not change the reading of "1.5"; skip if none is installed.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    GTEST_SKIP() << "no decimal-comma locale installed";
  }
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
  // The locale belongs to the whole process and would otherwise leak into tests that run later.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseBoolWord, TrueOrFalseInAnyCase) {
  const Case<bool> cases[] = {
      {"true", true}, {"FALSE", false}, {" True\n", true}, {"fAlSe", false}, {"", std::nullopt},
      {"1", std::nullopt}, {"yes", std::nullopt}, {"truex", std::nullopt}, {"tru", std::nullopt},
      {"t rue", std::nullopt},
  };
  for (const auto& c : cases) {
    // The whole word must match, so neither a prefix such as tru nor a longer truex counts.
    EXPECT_EQ(ParseBoolWord(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace lotus

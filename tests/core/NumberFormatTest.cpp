/*
 * Checks the text that the number formatters produce for doubles, floats and integers. Tables of
 * exact strings pin rounding, signs, exponent layout and the names of non-finite values, while
 * random loops format a value, read it back with ParseDouble or ParseFloat and bound the error.
 * The last test compares FormatFixed with a second result built digit by digit from snprintf
 * output.
 */
#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/Parse.h"
#include "platform/core/Random.h"

namespace lotus {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};
// GoogleTest finds this overload through the namespace of FixedCase and uses it to show the
// parameter; without it a failure would list the raw bytes of the struct.
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.value << " with " << c.decimals << " -> " << c.text; }

class FormatFixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, MatchesModuleText) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << "value " << c.value << " decimals " << c.decimals;
}

// 2.675 is stored slightly below its literal, so two decimals give 2.67, while 0.45 is stored
// slightly above and one decimal gives 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    testing::Values(
        // Halves go away from zero, not to even.
        FixedCase{0.5, 0, "1"}, FixedCase{1.5, 0, "2"}, FixedCase{2.5, 0, "3"}, FixedCase{-2.5, 0, "-3"},
        FixedCase{0.125, 2, "0.13"}, FixedCase{-0.125, 2, "-0.13"},
        FixedCase{1.5004, 0, "2"}, FixedCase{12.6, 0, "13"}, FixedCase{10.5, 6, "10.500000"},
        FixedCase{-0.0005, 6, "-0.000500"},
        // The stored binary value decides, not the decimal literal.
        FixedCase{2.675, 2, "2.67"}, FixedCase{1.005, 2, "1.00"}, FixedCase{0.15, 1, "0.1"},
        FixedCase{0.35, 1, "0.3"}, FixedCase{0.05, 1, "0.1"}, FixedCase{0.45, 1, "0.5"},
        FixedCase{-5e-7, 6, "0.000000"},
        // Carries through a run of nines into a new leading digit.
        FixedCase{999.9996, 3, "1000.000"}, FixedCase{9.5, 0, "10"}, FixedCase{0.96, 1, "1.0"},
        // Negative values that round to zero lose their sign.
        FixedCase{-0.4, 0, "0"}, FixedCase{-0.0, 0, "0"}, FixedCase{-0.0, 6, "0.000000"},
        FixedCase{-0.0000004, 6, "0.000000"}, FixedCase{-1e-300, 2, "0.00"},
        FixedCase{0.0, 3, "0.000"}, FixedCase{0.004, 0, "0"}, FixedCase{0.6, 0, "1"},
        FixedCase{5e-324, 0, "0"}, FixedCase{1e21, 0, "1000000000000000000000"},
        FixedCase{123456789.125, 2, "123456789.13"},
        // Out-of-range decimal counts are pulled into 0..99.
        FixedCase{123.456, -1, "123"},
        FixedCase{kNaN, 2, "NaN"}, FixedCase{kInf, 0, "Infinity"}, FixedCase{-kInf, 6, "-Infinity"}));

TEST(FormatFixed, WrappersAndLimits) {
  EXPECT_EQ(F0(12.6), "13");
  EXPECT_EQ(F0(-0.3), "0");
  EXPECT_EQ(F6(1.0 / 3.0), "0.333333");
  EXPECT_EQ(F6(-2.0000005), "-2.000001");
  // The exact expansion of DBL_MAX has 309 integer digits.
  const std::string big = F0(DBL_MAX);
  ASSERT_EQ(big.size(), 309u);
  EXPECT_EQ(big.substr(0, 17), "17976931348623157");
  const std::string many = FormatFixed(0.1, 1000);
  ASSERT_EQ(many.size(), 2u + 99u);
  EXPECT_EQ(many.substr(0, 27), "0.1000000000000000055511151");
}

// Joins two 32-bit draws into one 64-bit pattern and copies it into a double. The result can be
// NaN, infinite or subnormal, so callers must filter it; memcpy reinterprets the bits without
// breaking the aliasing rules.
double RandomDouble(Random& rng) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(rng.NextU32()) << 32) | rng.NextU32();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(FormatFixed, StaysWithinHalfAStepOfTheValue) {
  Random rng(7);
  for (int i = 0; i < 3000; ++i) {
    // Half the values of everyday size, half any bit pattern at all.
    const double v = i % 2 ? (rng.Value() - 0.5) * std::pow(10.0, rng.Range(-8, 9)) : RandomDouble(rng);
    if (!std::isfinite(v)) continue;
    const int decimals = rng.Range(0, 10);
    const std::string text = FormatFixed(v, decimals);
    const std::optional<double> back = ParseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Rounding may move the value by half a unit of the last decimal, for example 0.005 with two
    // decimals. The small factor and the term relative to v allow for floating-point error, which
    // matters for huge values.
    EXPECT_LE(std::fabs(*back - v), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(v) * 1e-15)
        << v << " -> " << text;
  }
}

TEST(FormatGeneral, ReadsBackToFifteenDigits) {
  Random rng(8);
  for (int i = 0; i < 3000; ++i) {
    const double v = RandomDouble(rng);
    if (!std::isfinite(v)) continue;
    const std::string text = FormatGeneral(v);
    const std::optional<double> back = ParseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Fifteen digits are least precise when the value starts with 1.000: the last digit is then
    // worth 1e-14 of the value and half of it is 5e-15. The rest is slack.
    EXPECT_LE(std::fabs(*back - v), std::fabs(v) * 5.01e-15) << text;
  }
}

struct GeneralCase {
  double value;
  const char* text;
};
void PrintTo(const GeneralCase& c, std::ostream* os) { *os << c.value << " -> " << c.text; }

class FormatGeneralTest : public testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, MatchesModuleText) {
  EXPECT_EQ(FormatGeneral(GetParam().value), GetParam().text);
}

// 999999999999999.9 has 16 digits; cut to 15 it carries to 1E+15, whose exponent is already
// outside the fixed layout. The layout therefore has to be chosen after rounding, not before.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTest,
    testing::Values(
        GeneralCase{22.3, "22.3"}, GeneralCase{114.123456789, "114.123456789"}, GeneralCase{0.1 + 0.2, "0.3"},
        GeneralCase{100.0, "100"}, GeneralCase{-0.5, "-0.5"}, GeneralCase{0.0, "0"}, GeneralCase{-0.0, "0"},
        GeneralCase{1.0 / 3.0, "0.333333333333333"}, GeneralCase{2.0 / 3.0, "0.666666666666667"},
        GeneralCase{123456789012345.0, "123456789012345"},
        // Exponent boundaries: fixed for -4..14, scientific outside.
        GeneralCase{1e15, "1E+15"}, GeneralCase{1e14, "100000000000000"}, GeneralCase{0.0001, "0.0001"},
        GeneralCase{0.00001, "1E-05"}, GeneralCase{0.00012345, "0.00012345"}, GeneralCase{1.5e20, "1.5E+20"},
        GeneralCase{-1.25e-7, "-1.25E-07"}, GeneralCase{1e100, "1E+100"},
        // Rounding to 15 digits can carry into the next exponent and change the layout.
        GeneralCase{999999999999999.9, "1E+15"}, GeneralCase{std::nextafter(1.0, 0.0), "1"},
        // An exact tie at the 16th digit goes away from zero.
        GeneralCase{1000000000000005.0, "1.00000000000001E+15"},
        GeneralCase{DBL_MAX, "1.79769313486232E+308"}, GeneralCase{5e-324, "4.94065645841247E-324"},
        GeneralCase{kNaN, "NaN"}, GeneralCase{kInf, "Infinity"}, GeneralCase{-kInf, "-Infinity"}));

struct FloatCase {
  float value;
  const char* text;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.value << " -> " << c.text; }

class FormatFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, MatchesModuleText) { EXPECT_EQ(FormatFloat(GetParam().value), GetParam().text); }

// A float gets the fewest digits that identify it: 0.1f prints as 0.1 although its stored value
// differs, and 1/3 needs eight digits. The switch to an exponent falls where it does for
// FormatGeneral.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    testing::Values(FloatCase{30.0f, "30"}, FloatCase{337.5f, "337.5"}, FloatCase{0.1f, "0.1"},
                    FloatCase{-2.25f, "-2.25"}, FloatCase{1e20f, "1E+20"}, FloatCase{0.3f, "0.3"},
                    FloatCase{1.0f / 3.0f, "0.33333334"}, FloatCase{16777216.0f, "16777216"},
                    FloatCase{1e14f, "100000000000000"}, FloatCase{1e15f, "1E+15"}, FloatCase{0.0001f, "0.0001"},
                    FloatCase{1e-5f, "1E-05"}, FloatCase{FLT_MAX, "3.4028235E+38"},
                    FloatCase{FLT_MIN, "1.1754944E-38"}, FloatCase{0.0f, "0"}, FloatCase{-0.0f, "0"},
                    FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                    FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"}));

TEST(FormatFloat, ShortestTextReadsBackExactly) {
  Random rng(11);
  for (int i = 0; i < 5000; ++i) {
    float v;
    const std::uint32_t bits = rng.NextU32();
    static_assert(sizeof v == sizeof bits);
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = FormatFloat(v);
    const std::optional<float> back = ParseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    // No tolerance here: the text must give back the same float. Negative zero prints as 0 and so
    // loses its sign.
    EXPECT_EQ(*back, v == 0.0f ? 0.0f : v) << text;
  }
}

TEST(FormatIntegers, D2AndFormatInt) {
  const struct {
    std::int64_t v;
    const char* d2;
    const char* plain;
  } cases[] = {
      {5, "05", "5"},
      {0, "00", "0"},
      {12, "12", "12"},
      {123, "123", "123"},
      {-5, "-05", "-5"},
      {-12, "-12", "-12"},
      {INT64_MIN, "-9223372036854775808", "-9223372036854775808"},
      {INT64_MAX, "9223372036854775807", "9223372036854775807"},
  };
  for (const auto& c : cases) {
    // The two-digit width leaves out the sign, so -5 becomes -05. INT64_MIN has no positive
    // counterpart in 64 bits, so it catches code that simply negates first.
    EXPECT_EQ(D2(c.v), c.d2) << c.v;
    EXPECT_EQ(FormatInt(c.v), c.plain) << c.v;
  }
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

// The quick path for fixed decimals must agree with the exact one everywhere, ties included.
TEST(FormatFixedPaths, QuickAndExactAgreeOnManyValues) {
  // Xorshift state must not start at zero, because shifts and xors would keep it zero.
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const int decimals = static_cast<int>(x % 7);
    double v = static_cast<double>(x % 2000000) / 1000.0 - 1000.0;  // many ties at .0005 steps
    // Every third value takes the top 53 bits as a fraction in [0, 1) and scales it by 5000, which
    // gives long binary fractions instead of thousandths.
    if (i % 3 == 0) v = static_cast<double>(x >> 11) * 0x1.0p-53 * 5000.0;
    const std::string fast = FormatFixed(v, decimals);
    // The exact path: enough digits to see past the tie, then rounded by hand away from zero.
    char buf[128];
    // At most 4 integer digits, a point and 36 decimals, well within the buffer. The sign is left
    // off here and put back at the end.
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 30, std::fabs(v));
    std::string digits(buf);
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point + (decimals > 0 ? 1 + decimals : 0));
    // The first dropped digit settles it: 0.125 at two decimals keeps 012, sees 5 and becomes 013,
    // then 0.13.
    const char next = digits[point + 1 + decimals];
    std::string intDigits;
    for (char c : kept) if (c != '.') intDigits.push_back(c);
    if (next >= '5') {
      int k = static_cast<int>(intDigits.size()) - 1;
      while (k >= 0 && intDigits[k] == '9') intDigits[k--] = '0';
      // The digits were all nines: 9.96 at one decimal gives 99, then 00, then 100, which is split
      // into 10.0.
      if (k < 0) intDigits.insert(intDigits.begin(), '1');
      else ++intDigits[k];
    }
    std::string expected = intDigits.substr(0, intDigits.size() - decimals);
    if (decimals > 0) expected += "." + intDigits.substr(intDigits.size() - decimals);
    // The sign returns only if some digit is not zero, so -0.004 at two decimals stays 0.00.
    if (std::signbit(v) && expected.find_first_not_of("0.") != std::string::npos) expected = "-" + expected;
    ASSERT_EQ(fast, expected) << v << " at " << decimals;
  }
}

}  // namespace
}  // namespace lotus

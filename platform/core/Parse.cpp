/*
 * Converts text to integers, floating-point values and booleans, giving nullopt unless the whole
 * text fits. Each reader trims the ends first. The number readers then check the grammar by hand,
 * and std::from_chars does the conversion, so its own wider or narrower syntax does not decide
 * what is accepted. Nothing is shared between calls, and the text is read in place through views.
 */
#include "platform/core/Parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace lotus {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `lowerWord` is already lower case.
bool EqualsIgnoreCase(std::string_view text, std::string_view lowerWord) {
  // Equal lengths make lowerWord[i] valid below.
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lowerWord[i]) return false;
  }
  return true;
}

// The sign is checked apart from the digits, so "+-5" fails at the '-'. A value outside Int, such
// as "2147483648" for 32 bits, is refused through the error code of from_chars.
template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  text = Trim(text);
  const size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // Catches both an empty text and a lone sign, which also makes the later read of text[0] valid.
  if (start == text.size()) return std::nullopt;
  for (size_t i = start; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
  }
  // from_chars takes '-' but not '+', and only the text after the sign is known to be digits.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  Int value{};
  const auto res = std::from_chars(first, last, value);
  if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
  return value;
}

// Words are matched first, then one scan checks the syntax and notes the decimal magnitude, and
// from_chars converts the part after the sign.
template <typename F>
std::optional<F> ParseFloating(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "nan")) return std::numeric_limits<F>::quiet_NaN();
  if (EqualsIgnoreCase(text, "infinity") || EqualsIgnoreCase(text, "+infinity")) {
    return std::numeric_limits<F>::infinity();
  }
  if (EqualsIgnoreCase(text, "-infinity")) return -std::numeric_limits<F>::infinity();

  const size_t n = text.size();
  size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t bodyStart = i;
  // Decimal exponent of the first non-zero mantissa digit, counted while scanning; it tells an
  // overflow from an underflow when from_chars reports a value out of range.
  long leadExp = 0;
  bool seenNonZero = false;
  size_t mantissaDigits = 0;
  long intDigits = 0;
  while (i < n && IsDigit(text[i])) {
    if (!seenNonZero && text[i] != '0') {
      seenNonZero = true;
      leadExp = -intDigits;  // corrected by the integer length below
    }
    ++intDigits;
    ++mantissaDigits;
    ++i;
  }
  // For "00123" the first non-zero digit set -2, and 5 - 1 is added: 2, as in 1.23e2.
  if (seenNonZero) leadExp += intDigits - 1;
  if (i < n && text[i] == '.') {
    ++i;
    long fracPos = 0;
    while (i < n && IsDigit(text[i])) {
      ++fracPos;
      if (!seenNonZero && text[i] != '0') {
        seenNonZero = true;
        // For "0.0012" this is -3, as in 1.2e-3.
        leadExp = -fracPos;
      }
      ++mantissaDigits;
      ++i;
    }
  }
  // Refuses ".", "e5" and also "inf", which from_chars would accept by itself.
  if (mantissaDigits == 0) return std::nullopt;
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      expNegative = text[i] == '-';
      ++i;
    }
    const size_t expStart = i;
    // Testing before multiplying keeps the exponent below 1000000000, which fits a 32-bit long.
    while (i < n && IsDigit(text[i])) {
      // Saturates far beyond any representable exponent; the sign is all that matters then.
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == expStart) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  const char* first = text.data() + bodyStart;
  const char* last = text.data() + n;
  F value{};
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ptr != last) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    // For a double, "1e400" has 0 + 400 > 0 and is refused, while "1e-400" has a negative sum and
    // becomes zero.
    if (seenNonZero && leadExp + exponent > 0) return std::nullopt;
    value = F(0);
  } else if (res.ec != std::errc()) {
    return std::nullopt;
  }
  // The sign is applied last, so "-0" and a negative underflow both give negative zero.
  return negative ? -value : value;
}

}  // namespace

// The result points into the caller's characters and is valid only as long as they are. For
// all-blank text b meets e and the view is empty.
std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

// Numbers such as "1" are not taken as booleans.
std::optional<bool> ParseBoolWord(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace lotus

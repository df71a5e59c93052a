#include "platform/core/NumberFormat.h"

#include <optional>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lotus {
namespace {

constexpr int kMaxDecimals = 99;
// Significant digits of the general format.
constexpr int kGeneralDigits = 15;

// A finite non-negative decimal: digits d0 d1 d2 ... mean d0.d1d2... x 10^exp10.
// Invariant: no leading or trailing zeros; zero is the empty string.
struct Decimal {
  std::string digits;
  int exp10 = 0;
};

void TrimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp10 = 0;
}

// Builds a Decimal from plain digit text "123.4500" or "0.0012".
Decimal FromPlainText(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view intPart = text.substr(0, point);
  Decimal d;
  d.digits.reserve(text.size());
  d.digits.append(intPart);
  if (point != std::string_view::npos) d.digits.append(text.substr(point + 1));
  const size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) return {};
  d.exp10 = static_cast<int>(intPart.size()) - 1 - static_cast<int>(lead);
  d.digits.erase(0, lead);
  TrimTrailingZeros(d);
  return d;
}

// Every digit of |v| (finite). A double is M * 2^(e-53), whose expansion ends within 53 - e
// fractional digits, so printing that many reproduces it without any rounding.
Decimal ExactDecimal(double v) {
  const double a = std::fabs(v);
  if (a == 0.0) return {};
  int e = 0;
  std::frexp(a, &e);
  const int precision = std::max(0, 53 - e);
  // 309 integer digits at most, a point, and at most 1126 fractional digits (smallest subnormal).
  std::array<char, 1600> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, precision);
  if (res.ec != std::errc()) return {};
  return FromPlainText(std::string_view(buf.data(), static_cast<size_t>(res.ptr - buf.data())));
}

// Keeps `keep` significant digits, a half or more of the next place going up (away from zero, as
// the sign is held elsewhere). keep <= 0 rounds at or above the leading digit.
void RoundSignificant(Decimal& d, int keep) {
  if (d.digits.empty() || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d = {};
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      // All nines (or nothing kept): the value becomes the next power of ten.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp10;
    }
  }
  TrimTrailingZeros(d);
}

// The digit of the 10^power place.
char DigitAt(const Decimal& d, int power) {
  const long idx = static_cast<long>(d.exp10) - power;
  if (idx < 0 || idx >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(idx)];
}

void AppendIntegerPart(std::string& out, const Decimal& d) {
  for (int p = std::max(d.exp10, 0); p >= 0; --p) out.push_back(DigitAt(d, p));
}

// General layout shared by doubles and floats: fixed for exponents in (-5, 15), else scientific.
std::string Layout(bool negative, const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string out;
  if (negative) out.push_back('-');
  if (d.exp10 > -5 && d.exp10 < 15) {
    AppendIntegerPart(out, d);
    const int lowest = d.exp10 - static_cast<int>(d.digits.size()) + 1;
    if (lowest < 0) {
      out.push_back('.');
      for (int p = -1; p >= lowest; --p) out.push_back(DigitAt(d, p));
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  out.push_back('E');
  out.push_back(d.exp10 < 0 ? '-' : '+');
  const int mag = std::abs(d.exp10);
  if (mag < 10) out.push_back('0');
  out += std::to_string(mag);
  return out;
}

// Texts for the values that have no digits; nullptr for a finite value.
const char* NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  return nullptr;
}

}  // namespace

namespace {
// Fixed decimals in plain double arithmetic, when the rounding direction is certain: the product's
// error stays well below the distance of its fraction from one half. Labels rewrite their distance
// texts every cycle, so this is the common path; ties and near-ties take the exact path.
std::optional<std::string> FastFixed(double v, int decimals) {
  static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals > 9) return std::nullopt;
  const double scaled = std::fabs(v) * kPow10[decimals];
  if (!(scaled < 1e12)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double frac = scaled - whole;
  if (std::fabs(frac - 0.5) <= scaled * 1e-15 + 1e-15) return std::nullopt;
  const auto r = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  std::string digits = std::to_string(r);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  std::string out;
  if (std::signbit(v) && r != 0) out.push_back('-');
  out.append(digits, 0, digits.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) out.append(".").append(digits, digits.size() - static_cast<std::size_t>(decimals), std::string::npos);
  return out;
}
}  // namespace

std::string FormatFixed(double v, int decimals) {
  if (const char* t = NonFiniteText(v)) return t;
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (auto fast = FastFixed(v, decimals)) return *fast;
  Decimal d = ExactDecimal(v);
  // Digits down to the 10^-decimals place.
  RoundSignificant(d, d.exp10 + 1 + decimals);
  std::string out;
  if (std::signbit(v) && !d.digits.empty()) out.push_back('-');
  AppendIntegerPart(out, d);
  if (decimals > 0) {
    out.push_back('.');
    for (int p = -1; p >= -decimals; --p) out.push_back(DigitAt(d, p));
  }
  return out;
}

std::string D2(std::int64_t v) {
  // Through unsigned so the most negative value has a magnitude.
  const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::string digits = std::to_string(mag);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return v < 0 ? "-" + digits : digits;
}

std::string FormatGeneral(double v) {
  if (const char* t = NonFiniteText(v)) return t;
  Decimal d = ExactDecimal(v);
  RoundSignificant(d, kGeneralDigits);
  return Layout(std::signbit(v), d);
}

std::string FormatFloat(float v) {
  if (const char* t = NonFiniteText(v)) return t;
  std::array<char, 64> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::scientific);
  if (res.ec != std::errc()) return "0";
  // Shortest scientific text "d.ddde+XX": digits before 'e', exponent after.
  const std::string_view text(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  const size_t e = text.find('e');
  Decimal d;
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  int exp10 = 0;
  std::string_view expText = text.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
  d.exp10 = exp10;
  if (d.digits.find_first_not_of('0') == std::string::npos) return "0";
  TrimTrailingZeros(d);
  return Layout(std::signbit(v), d);
}

std::string FormatInt(std::int64_t v) { return std::to_string(v); }

}  // namespace lotus

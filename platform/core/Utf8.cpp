/*
 * Checks, repairs and converts text between UTF-8 and UTF-16. The functions that read UTF-8 step
 * through it with DecodeAt, which returns a code point or kInvalid together with the number of
 * bytes to skip; that length is at least one, so their loops end. AppendUtf8 does the encoding for
 * repaired text and for UTF-16 input, while surrogate pairs are split and joined in the UTF-16
 * loops themselves.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

namespace lotus {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t cp;    // kInvalid when the bytes are ill-formed
  size_t length;  // bytes consumed, at least 1
};
// Lies above U+10FFFF, so no decoded value can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one scalar value at text[i]. The allowed range of the second byte depends on the lead
// byte; that is what excludes overlongs, surrogates and values above U+10FFFF.
Decoded DecodeAt(std::string_view text, size_t i) {
  // Plain char may be signed; without the cast a byte such as 0xE2 could turn negative and miss
  // the range tests below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kInvalid, 1};
  }
  size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= text.size()) return {kInvalid, k};
    const unsigned char b = byte(i + k);
    // On failure k counts the lead and the continuation bytes accepted so far, not the offending
    // byte: F0 9F 98 41 returns length 3, and 41 is then decoded on its own.
    if (b < lo || b > hi) return {kInvalid, k};
    cp = (cp << 6) | (b & 0x3F);
    // Only the second byte has a narrowed range; later ones take the full 80 to BF.
    lo = 0x80;
    hi = 0xBF;
  }
  return {cp, k};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = DecodeAt(text, i);
    if (d.cp == kInvalid) return false;
    i += d.length;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  // Repair can lengthen the text, since one bad byte becomes the three bytes of U+FFFD; the
  // reserve is a starting size, not a limit.
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    if (d.cp == kInvalid) {
      AppendUtf8(out, kReplacement);
    } else {
      out.append(text.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    const char32_t cp = d.cp == kInvalid ? kReplacement : d.cp;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // U+1F600 leaves v = 0xF600, whose top bits 0x3D give D83D and whose low ten bits 0x200 give
      // DE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
    i += d.length;
  }
  return out;
}

bool IsWellFormedUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      // Paired low surrogates are skipped above, so one met here has no high surrogate before it.
      return false;
    }
  }
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace lotus

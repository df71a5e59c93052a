#pragma once
// UTF-8 checks and conversions for texts crossing to and from the host's 16-bit strings.
//
// Ill-formed input is repaired the way the host's decoders do it (the Unicode "maximal subpart"
// practice): each maximal prefix of a would-be sequence that cannot be completed becomes one
// U+FFFD, and decoding resumes at the byte that broke it. So an overlong "\xC0\x80" gives two
// U+FFFD, an encoded surrogate "\xED\xA0\x80" three, and a truncated "\xE2\x82" at the end one.
#include <string>
#include <string_view>

namespace lotus {

bool IsValidUtf8(std::string_view text);
std::string SanitizeUtf8(std::string_view text);
// Code points above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// Whether every surrogate has its partner.
bool IsWellFormedUtf16(std::u16string_view text);
// A surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace lotus

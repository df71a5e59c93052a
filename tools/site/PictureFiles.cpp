/*
 * Reads pictures from one folder by name, and derives a content type and a percent-encoded form
 * from a name. ReadPicture puts the name through IsPlainFileName before it builds a path, so a
 * name with a separator never reaches the file system. The content type rests on the extension
 * alone, not on the bytes.
 */
#include "tools/site/PictureFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lotus::site {

namespace {

// ASCII only: the process locale must not change which bytes pass.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char AsciiLower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

std::string LowerExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  // The last dot counts, so "a.b.PNG" gives "png"; a name without a dot gives an empty extension.
  std::string ext(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), AsciiLower);
  return ext;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(),
                      [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}

std::string PictureContentType(std::string_view name) {
  const std::string ext = LowerExtension(name);
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

std::string PercentEncoded(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      // High four bits first: a space, 0x20, becomes %20. A UTF-8 character of three bytes becomes
      // three such groups.
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

std::optional<std::string> ReadPicture(const std::string& folder, std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(folder) / std::string(name);
  std::error_code ec;
  // With the error_code a failed lookup gives false instead of an exception. A folder of that name
  // is refused here too.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lotus::site

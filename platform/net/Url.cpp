/*
 * Cuts request addresses down to what the log may hold, and escapes values for a query. The log
 * form starts from the query-free form, so an '@' inside the query cannot be taken for the end of
 * credentials.
 */
#include "platform/net/Url.h"

namespace lotus {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string AddressWithoutQuery(std::string_view url) {
  return std::string(url.substr(0, url.find_first_of("?#")));
}

std::string AddressForLog(std::string_view url) {
  std::string text = AddressWithoutQuery(url);
  // A user and password before the host ("https://user:pw@host/") never reach the log either.
  const std::size_t scheme = text.find("://");
  const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t path = text.find('/', authority);
  // The last '@' before the path ends the credentials, so "a@b:pw@host/x" becomes "***@host/x" and
  // not "***@b:pw@host/x".
  const std::size_t at = text.rfind('@', path == std::string::npos ? std::string::npos : path);
  if (at != std::string::npos && at >= authority && (path == std::string::npos || at < path))
    text.replace(authority, at + 1 - authority, "***@");
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would turn
  // into '?'.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string PercentEncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace lotus

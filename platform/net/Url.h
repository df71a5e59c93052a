#pragma once
// Request addresses as text: what of an address may be logged, and how a value goes into a query.
#include <string>
#include <string_view>

namespace lotus {

// The address up to (not including) its first '?' or '#': session tokens and keys travel in the query,
// and the query never reaches the log.
std::string AddressWithoutQuery(std::string_view url);
// The same with a user and password cut to "***@", and control characters replaced by '?': an address
// from the host could otherwise carry credentials or line breaks into the log, and one request must
// stay one line.
std::string AddressForLog(std::string_view url);

// RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~) stay; every other byte becomes %XX with
// uppercase hex, so a value can never end its parameter or the query early.
std::string PercentEncodeQueryValue(std::string_view value);

}  // namespace lotus

#pragma once
// The decoded query of a request (the same shape as the HTTP server's), and its first value of a key.
#include <map>
#include <optional>
#include <string>

namespace lotus::site {

using QueryParams = std::multimap<std::string, std::string>;

inline std::optional<std::string> QueryValue(const QueryParams& query, const std::string& key) {
  const auto it = query.find(key);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

}  // namespace lotus::site

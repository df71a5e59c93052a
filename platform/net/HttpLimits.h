#pragma once
// How long and how much one web request may take. A request that goes over any of them ends as a
// failure that says which, so that no server (silent, dripping, redirecting to itself or sending
// without end) can keep a request pending for ever or fill the phone's memory.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lotus {

struct HttpLimits {
  double connectTimeout = 10;  // seconds to have a connection
  double totalTimeout = 30;    // seconds for the whole request, redirects included
  long maxRedirects = 5;
  // Slower than `stallBytesPerSecond` for `stallTimeout` seconds ends the transfer: a server that
  // drips one byte a second is as good as gone. Curl counts the stall in whole seconds.
  long stallTimeout = 10;
  long stallBytesPerSecond = 64;
  // Well above a POI list at its cap of POIs or a cover picture, well below what a phone can spare.
  std::size_t bodyLimit = std::size_t{16} << 20;

  // Changes the limit a "net.*" setting names: "net.connect_timeout", "net.timeout" and
  // "net.stall_timeout" (seconds), "net.max_redirects" (a count), "net.body_limit" (bytes). Returns
  // why the key or value is refused, and then changes nothing.
  std::optional<std::string> Set(std::string_view key, std::string_view value);
};

}  // namespace lotus

#pragma once
// The engine's HTTP client: plain GET requests over libcurl's multi interface, progressed without
// blocking the frame. One per engine (Engine::Service); it drives its transfers in Phase::Input, and a
// runner that wants results in reproducible scene time calls WaitUntilIdle after each frame.
//
// A request is a GET of a complete http or https address with curl's defaults: no headers added, no
// retries, no time-out of its own; redirects are followed (to http and https only). Each request
// writes one log line at its start, with the address cut before its query.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace lotus {

class Engine;

namespace detail {
struct HttpTransfer;
}

class HttpClient {
 public:
  static constexpr std::size_t kDefaultBodyLimit = std::size_t{64} << 20;

  static HttpClient& Current();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Never fails here: an address curl cannot use gives a request that finishes with a network error.
  HttpRequest Start(const std::string& url);

  // Blocks until no transfer is running or `wallSeconds` of real time have gone, collecting the
  // finished ones as the frame would; returns whether it became idle.
  bool WaitUntilIdle(double wallSeconds);
  std::size_t running() const { return active_.size(); }

  // A body over the limit ends its request with HttpFailure::TooLarge; applies to requests started
  // from now on.
  void SetBodyLimit(std::size_t bytes) { bodyLimit_ = bytes; }
  std::size_t bodyLimit() const { return bodyLimit_; }

 private:
  friend struct detail::HttpTransfer;
  void Pump();
  void Release(detail::HttpTransfer& transfer);

  Engine& engine_;
  int handlerId_ = 0;
  void* multi_ = nullptr;  // CURLM*, which libcurl declares as void*
  std::vector<detail::HttpTransfer*> active_;  // in the multi handle; each owned by its HttpRequest
  std::uint64_t completions_ = 0;
  std::size_t bodyLimit_ = kDefaultBodyLimit;
};

}  // namespace lotus

#pragma once
// The engine's HTTP client: plain GET requests over libcurl's multi interface, progressed without
// blocking the frame. One per engine (Engine::Service); it drives its transfers in Phase::Input, and a
// runner that wants results in reproducible scene time calls WaitUntilIdle after each frame.
//
// A request is a GET of a complete http or https address: no headers added, no retries; redirects are
// followed (to http and https only) up to a count, and time-outs, a stall limit and a body limit end
// a request that would otherwise hang or grow without end (HttpLimits). Each request writes one log
// line at its start, with the address cut before its query, and one more if it fails, naming why.
//
// Transfers seen finished together (in one frame's progress, or in one WaitUntilIdle) are completed in
// the order they were started, not in the order curl happened to finish them: which of two answers
// came first within one frame is timing noise, and the module acts on completion order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/HttpLimits.h"
#include "platform/net/HttpRequest.h"

namespace lotus {

class Engine;

namespace detail {
struct HttpTransfer;
}

class HttpClient {
 public:
  static HttpClient& Current();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Never fails here: an address curl cannot use gives a request that finishes with a network error.
  HttpRequest Start(const std::string& url);

  // Blocks until no transfer is running or `wallSeconds` of real time have gone, collecting the
  // finished ones as the frame would, all as seen together; returns whether it became idle.
  bool WaitUntilIdle(double wallSeconds);
  std::size_t running() const { return active_.size(); }

  // Apply to requests started from now on. A body over the limit ends its request with
  // HttpFailure::TooLarge, a time-out or a stall with HttpFailure::TimedOut.
  void SetLimits(const HttpLimits& limits) { limits_ = limits; }
  const HttpLimits& limits() const { return limits_; }
  void SetBodyLimit(std::size_t bytes) { limits_.bodyLimit = bytes; }
  std::size_t bodyLimit() const { return limits_.bodyLimit; }

 private:
  friend struct detail::HttpTransfer;
  struct Finished {
    detail::HttpTransfer* transfer;
    int code;  // CURLcode
  };
  // Progresses the transfers, moving the finished ones out of the multi handle into `finished`.
  void Pump(std::vector<Finished>& finished);
  void Complete(std::vector<Finished>& finished);
  void Release(detail::HttpTransfer& transfer);

  Engine& engine_;
  int handlerId_ = 0;
  void* multi_ = nullptr;  // CURLM*, which libcurl declares as void*
  std::vector<detail::HttpTransfer*> active_;  // in the multi handle; each owned by its HttpRequest
  std::uint64_t starts_ = 0;
  std::uint64_t completions_ = 0;
  HttpLimits limits_;
};

}  // namespace lotus

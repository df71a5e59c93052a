#pragma once
// What a finished HTTP request brought back.
#include <optional>
#include <string>

namespace lotus {

enum class HttpFailure {
  None,
  Network,   // no complete response: refused, reset, cut off, bad address, scheme not allowed
  Status,    // a complete response whose status is 400 or above
  TooLarge,  // the body went over the client's limit and was dropped
  TimedOut,  // no connection in time, the whole request took too long, or the transfer stalled
  Content,   // a complete answer whose body is not of the kind asked for (found by whoever reads it)
};

struct HttpResult {
  HttpFailure failure = HttpFailure::None;
  // Empty exactly when the request succeeded; otherwise fit for a log line or an error callback.
  std::string error;
  long status = 0;  // 0 when no status line arrived
  // The body bytes; after a network failure or a refusal for size it is empty, never a fragment.
  std::string body;
  // The failure may not come again for the same request: the connection failed, broke or timed out,
  // the status is one that servers send for a passing trouble (408, 429, 500, 502, 503, 504), or a
  // body meant as what was asked for came broken.
  bool transient = false;
  // Seconds the server asked to wait (Retry-After, as seconds or a date) before asking again.
  std::optional<double> retryAfter;
  std::string contentType;  // as the server named it; empty when it did not

  bool ok() const { return failure == HttpFailure::None; }
};

}  // namespace lotus

#pragma once
// What a finished HTTP request brought back.
#include <string>

namespace lotus {

enum class HttpFailure {
  None,
  Network,   // no complete response: refused, reset, cut off, bad address, scheme not allowed
  Status,    // a complete response whose status is 400 or above
  TooLarge,  // the body went over the client's limit and was dropped
};

struct HttpResult {
  HttpFailure failure = HttpFailure::None;
  // Empty exactly when the request succeeded; otherwise fit for a log line or an error callback.
  std::string error;
  long status = 0;  // 0 when no status line arrived
  // The body bytes; after a network failure or a refusal for size it is empty, never a fragment.
  std::string body;

  bool ok() const { return failure == HttpFailure::None; }
};

}  // namespace lotus

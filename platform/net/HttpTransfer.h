#pragma once
// One curl transfer and what it has received so far; owned by its HttpRequest, driven by HttpClient.
// Only platform/net includes this.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/HttpLimits.h"
#include "platform/net/HttpResult.h"

namespace lotus {

class HttpClient;

namespace detail {

struct HttpTransfer {
  HttpTransfer() = default;
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;
  // Leaves the client's multi handle first: curl must never drive a freed easy handle.
  ~HttpTransfer();

  // Makes the easy handle for a plain GET of `url`; returns why it could not, or "" on success.
  std::string Configure(const std::string& url);
  void Finish(CURLcode code, std::uint64_t order);
  // Ends the transfer before curl ran it; logged like any failure.
  void Fail(std::string why, std::uint64_t order);

  CURL* easy = nullptr;
  HttpClient* client = nullptr;  // set exactly while the client's multi handle holds `easy`
  std::string logAddress;
  HttpLimits limits;
  bool overLimit = false;
  bool done = false;
  std::uint64_t startOrder = 0;  // set by the client: which of its requests this is
  std::uint64_t completionOrder = 0;
  std::string reason;  // the reason phrase of the last status line, printable ASCII only
  HttpResult result;
  char errorText[CURL_ERROR_SIZE] = {};
};

}  // namespace detail
}  // namespace lotus

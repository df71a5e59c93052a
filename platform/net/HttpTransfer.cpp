#include "platform/net/HttpTransfer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace lotus::detail {
namespace {

constexpr std::size_t kMaxReasonLength = 64;

// Curl is C: nothing may be thrown through it, so a failed append ends the transfer instead.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > t.bodyLimit - t.result.body.size()) {
    t.overLimit = true;
    return 0;
  }
  try {
    t.result.body.append(data, bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

// Server-supplied text goes into log lines and callbacks, so only printable ASCII of it is kept.
std::string ReasonPhrase(std::string_view statusLine) {
  const std::size_t afterVersion = statusLine.find(' ');
  if (afterVersion == std::string_view::npos) return {};
  const std::size_t afterCode = statusLine.find(' ', afterVersion + 1);
  if (afterCode == std::string_view::npos) return {};
  std::string reason;
  for (char c : statusLine.substr(afterCode + 1)) {
    if (c < 0x20 || c > 0x7E) continue;
    if (reason.size() == kMaxReasonLength) break;
    reason.push_back(c);
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  // Each status line (after a redirect or a 100 Continue) replaces the one before.
  if (line.starts_with("HTTP/")) {
    try {
      t.reason = ReasonPhrase(line);
    } catch (...) {
      return 0;
    }
  }
  return bytes;
}

}  // namespace

HttpTransfer::~HttpTransfer() {
  if (client != nullptr) client->Release(*this);
  if (easy != nullptr) curl_easy_cleanup(easy);
}

std::string HttpTransfer::Configure(const std::string& url) {
  if (url.find('\0') != std::string::npos) return "the address contains a NUL byte";
  easy = curl_easy_init();
  if (easy == nullptr) return "libcurl could not make a transfer";
  const curl_off_t maxSize = static_cast<curl_off_t>(
      std::min<std::size_t>(bodyLimit, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())));
  // A host-supplied address must not make curl read files or speak other protocols, not even by a
  // redirect; if this libcurl cannot promise that, the request is not made.
  const bool configured =
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PRIVATE, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxSize) == CURLE_OK;
  return configured ? "" : "this libcurl cannot restrict a request to http and https";
}

void HttpTransfer::Finish(CURLcode code, std::uint64_t order) {
  long status = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) result.status = status;
  if (overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    result.failure = HttpFailure::TooLarge;
    result.error = Cat("the response body is larger than the limit of ", bodyLimit, " bytes");
    std::string().swap(result.body);
    Log::Warning(Cat("HTTP GET ", logAddress, " refused: ", result.error));
  } else if (code != CURLE_OK) {
    result.failure = HttpFailure::Network;
    result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    std::string().swap(result.body);
  } else if (status >= 400) {
    result.failure = HttpFailure::Status;
    result.error = reason.empty() ? Cat("HTTP ", status) : Cat("HTTP ", status, ' ', reason);
  }
  done = true;
  completionOrder = order;
}

void HttpTransfer::Fail(std::string why, std::uint64_t order) {
  result.failure = HttpFailure::Network;
  result.error = std::move(why);
  std::string().swap(result.body);
  done = true;
  completionOrder = order;
}

}  // namespace lotus::detail

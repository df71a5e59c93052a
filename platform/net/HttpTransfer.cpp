/*
 * Runs one GET through a curl easy handle and turns what curl reports into an HttpResult.
 * Configure hands curl this object as the user pointer; while the client drives the transfer, curl
 * calls OnHeader and OnBody, which fill in the result; Finish then classifies the outcome from
 * curl's code, the status and `overLimit`. Fail takes the place of Finish when curl did not bring
 * the transfer to an end. The object must stay at one address while curl runs it, because curl
 * holds pointers to it and to `errorText`.
 */
#include "platform/net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <cstring>
#include <limits>
#include <optional>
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
  // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 100 and
  // 90 bytes held, 10 more are taken and 11 end the transfer.
  if (bytes > t.limits.bodyLimit - t.result.body.size()) {
    // Returning 0 makes curl stop with a write error; this flag lets Finish tell a body over the
    // limit from other write errors.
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
  // "HTTP/1.1 404 Not Found" gives "Not Found", the text after the second space; a line without a
  // second space gives an empty reason.
  const std::size_t afterVersion = statusLine.find(' ');
  if (afterVersion == std::string_view::npos) return {};
  const std::size_t afterCode = statusLine.find(' ', afterVersion + 1);
  if (afterCode == std::string_view::npos) return {};
  std::string reason;
  for (char c : statusLine.substr(afterCode + 1)) {
    // Bytes from 0x80 up are dropped whether char is signed (negative, so below 0x20) or unsigned
    // (above 0x7E). The line's CR and LF go here too.
    if (c < 0x20 || c > 0x7E) continue;
    if (reason.size() == kMaxReasonLength) break;
    reason.push_back(c);
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

// `prefix` must be in lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Retry-After is a count of seconds or an HTTP date; anything else is no request to wait.
std::optional<double> RetryAfter(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  unsigned long long seconds = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // The number must fill the whole value, so a date that starts with digits goes on to the date
  // parser.
  if (ec == std::errc() && end == value.data() + value.size()) return static_cast<double>(seconds);
  // A count too large to store is still a request to wait; infinity is over any finite
  // RetryPolicy::longestRetryAfter and so ends the tries.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  // curl_getdate needs a terminating NUL, which a view into curl's header buffer does not have.
  const std::string date(value);
  const std::time_t when = curl_getdate(date.c_str(), nullptr);
  if (when == -1) return std::nullopt;
  // A date already past means no wait, not a negative one.
  return std::max(0.0, std::difftime(when, std::time(nullptr)));
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  try {
    // Each status line (after a redirect or a 100 Continue) starts a new set of headers.
    if (line.starts_with("HTTP/")) {
      t.reason = ReasonPhrase(line);
      // A wait asked for by an earlier response, such as a redirect, must not be taken as the
      // final answer's.
      t.result.retryAfter.reset();
    } else if (StartsWithNoCase(line, "retry-after:")) {
      t.result.retryAfter = RetryAfter(line.substr(12));
    }
  } catch (...) {
    return 0;
  }
  return bytes;
}

// Trouble with name lookup, connection or transport may pass; other codes, such as a malformed
// address or too many redirects, count as lasting.
bool TransientCode(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

bool TransientStatus(long status) {
  return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

// Rounds up, so that a tiny positive time-out does not become 0, which curl takes as no total
// time-out: 0.0004 s gives 1 ms.
long Milliseconds(double seconds) { return static_cast<long>(std::ceil(seconds * 1000)); }

}  // namespace

HttpTransfer::~HttpTransfer() {
  if (client != nullptr) client->Release(*this);
  if (easy != nullptr) curl_easy_cleanup(easy);
}

std::string HttpTransfer::Configure(const std::string& url) {
  // Curl reads the address as a C string and would request only the part before the NUL.
  if (url.find('\0') != std::string::npos) return "the address contains a NUL byte";
  easy = curl_easy_init();
  if (easy == nullptr) return "libcurl could not make a transfer";
  // Held to what curl_off_t can store, so a huge limit does not turn negative. Curl checks an
  // announced length against it; OnBody counts the bytes of a body that announces none.
  const curl_off_t maxSize = static_cast<curl_off_t>(
      std::min<std::size_t>(limits.bodyLimit, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())));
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
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxSize) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeout)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeout)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.stallBytesPerSecond) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallTimeout) == CURLE_OK;
  return configured ? "" : "this libcurl cannot restrict a request to http and https within its limits";
}

// The client has already taken `easy` out of its multi handle, but the handle must still exist:
// the status and content type are read from it.
void HttpTransfer::Finish(CURLcode code, std::uint64_t order) {
  long status = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) result.status = status;
  if (char* type = nullptr; curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
    for (const char* c = type; *c != '\0' && result.contentType.size() < kMaxReasonLength; ++c)
      if (*c >= 0x20 && *c <= 0x7E) result.contentType.push_back(*c);
  // Tested before the general case, because a body stopped by OnBody also arrives with an error
  // code and would pass for a network failure.
  if (overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    result.failure = HttpFailure::TooLarge;
    result.error = Cat("the response body is larger than the limit of ", limits.bodyLimit, " bytes");
  } else if (code != CURLE_OK) {
    // Curl uses this one code for a slow connection, the total time-out and a stall alike.
    result.failure = code == CURLE_OPERATION_TIMEDOUT ? HttpFailure::TimedOut : HttpFailure::Network;
    // Curl's error buffer has the more exact text but may be left empty; the general text for the
    // code then stands in.
    result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    result.transient = TransientCode(code);
  } else if (status >= 400) {
    result.failure = HttpFailure::Status;
    result.error = reason.empty() ? Cat("HTTP ", status) : Cat("HTTP ", status, ' ', reason);
    result.transient = TransientStatus(status);
  }
  // A Status failure keeps its body, which arrived whole. The swap gives the memory back, which
  // clear() need not do.
  if (result.failure == HttpFailure::TooLarge || result.failure == HttpFailure::Network ||
      result.failure == HttpFailure::TimedOut)
    std::string().swap(result.body);
  if (!result.ok()) Log::Warning(Cat("HTTP GET ", logAddress, " failed: ", result.error));
  done = true;
  completionOrder = order;
}

// Asks curl for nothing, as `easy` may be null here. `transient` stays false, so RetryPolicy will
// not try again.
void HttpTransfer::Fail(std::string why, std::uint64_t order) {
  result.failure = HttpFailure::Network;
  result.error = std::move(why);
  std::string().swap(result.body);
  Log::Warning(Cat("HTTP GET ", logAddress, " failed: ", result.error));
  done = true;
  completionOrder = order;
}

}  // namespace lotus::detail

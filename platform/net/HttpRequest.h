#pragma once
// The handle of one HTTP request started by HttpClient. It owns the transfer: destroying the handle
// (or assigning over it) abandons the request at once and frees everything curl held for it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpResult.h"

namespace lotus {

namespace detail {
struct HttpTransfer;
}

class HttpRequest {
 public:
  HttpRequest();  // empty: never done
  HttpRequest(HttpRequest&&) noexcept;
  HttpRequest& operator=(HttpRequest&&) noexcept;
  ~HttpRequest();

  explicit operator bool() const { return transfer_ != nullptr; }
  bool done() const;
  // Meaningful once done(); before that an empty, successful-looking result.
  const HttpResult& result() const;
  // Moves the result out (the body can be large); result() is empty afterwards.
  HttpResult TakeResult();
  // 0 until done; then increasing in the order the client saw transfers finish.
  std::uint64_t completionOrder() const;
  // The address without its query, fit for a log line.
  const std::string& logAddress() const;

 private:
  friend class HttpClient;
  explicit HttpRequest(std::unique_ptr<detail::HttpTransfer> transfer);
  std::unique_ptr<detail::HttpTransfer> transfer_;
};

}  // namespace lotus

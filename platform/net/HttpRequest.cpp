/*
 * Passes each question about a request on to the transfer the handle owns, and answers for an
 * empty handle with fixed defaults: not done, an empty result, order 0 and an empty address.
 */
#include "platform/net/HttpRequest.h"

#include <utility>

#include "platform/net/HttpTransfer.h"

namespace lotus {
namespace {
// result() and logAddress() return references, so an empty handle needs objects that outlive the
// call.
const HttpResult kNoResult;
const std::string kNoAddress;
}  // namespace

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::unique_ptr<detail::HttpTransfer> transfer) : transfer_(std::move(transfer)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;
HttpRequest::~HttpRequest() = default;

bool HttpRequest::done() const { return transfer_ != nullptr && transfer_->done; }

const HttpResult& HttpRequest::result() const { return transfer_ ? transfer_->result : kNoResult; }

HttpResult HttpRequest::TakeResult() {
  if (!transfer_) return {};
  // Only the result is replaced: the request stays done and keeps its completion order.
  return std::exchange(transfer_->result, HttpResult{});
}

std::uint64_t HttpRequest::completionOrder() const { return transfer_ ? transfer_->completionOrder : 0; }

const std::string& HttpRequest::logAddress() const { return transfer_ ? transfer_->logAddress : kNoAddress; }

}  // namespace lotus

/*
 * Keeps a shared list of the requests being waited for, and lets a finished one go only when no
 * other listed request that is done has a lower completion number.
 */
#include "platform/net/HttpCompletionOrder.h"

#include <algorithm>

namespace lotus {

HttpCompletionOrder::Ticket::Ticket(std::shared_ptr<HttpCompletionOrder> order, const HttpRequest& request)
    : order_(std::move(order)), request_(&request) {
  order_->waiting_.push_back(request_);
}

bool HttpCompletionOrder::Ticket::Ready() const {
  if (!request_->done()) return false;
  if (!order_) return true;
  return std::none_of(order_->waiting_.begin(), order_->waiting_.end(), [this](const HttpRequest* other) {
    return other != request_ && other->done() && other->completionOrder() < request_->completionOrder();
  });
}

void HttpCompletionOrder::Ticket::Leave() {
  // After the first call `order_` is null, so the destructor's call does nothing more.
  if (order_) std::erase(order_->waiting_, request_);
  order_.reset();
}

}  // namespace lotus

#include "bridge/WWWController.h"

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Utf8.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCompletionOrder.h"
#include "platform/net/Url.h"

namespace lotus {
namespace {

std::shared_ptr<HttpCompletionOrder> SharedOrder(std::shared_ptr<HttpCompletionOrder>& slot) {
  if (!slot) slot = std::make_shared<HttpCompletionOrder>();
  return slot;
}

// Static on purpose: the frame keeps the request, the callback and its ticket, never the controller.
// The failure itself was logged by the HTTP client; here only what is done about it.
Sequence AwaitText(HttpRequest request, std::string url, RetryPolicy policy, WWWController::ReceiveData callback,
                   std::shared_ptr<HttpCompletionOrder> order) {
  for (int attempt = 1;; ++attempt) {
    if (attempt > 1) request = HttpClient::Current().Start(url);
    HttpCompletionOrder::Ticket ticket(order, request);
    co_await until([&ticket] { return ticket.Ready(); });
    ticket.Leave();
    HttpResult result = request.TakeResult();
    if (result.ok()) {
      if (!IsValidUtf8(result.body)) {
        Log::Warning(Cat("web request ", request.logAddress(), ": the response is not valid UTF-8; repaired"));
        result.body = SanitizeUtf8(result.body);
      }
      if (callback) callback(result.body, false);
      co_return;
    }
    std::string why;
    if (std::optional<double> wait = policy.WaitAfter(result, attempt, &why)) {
      Log::Info(Cat("web request ", request.logAddress(), ": trying again in ", *wait, " s (attempt ", attempt + 1,
                    " of ", policy.attempts, ")"));
      co_await seconds(*wait);
      continue;
    }
    if (policy.attempts > 1) Log::Warning(Cat("web request ", request.logAddress(), ": not tried again: ", why));
    if (callback) callback(result.error, true);
    co_return;
  }
}

// A picture from the response, or none with a log line.
std::shared_ptr<const Picture> DecodeResponse(HttpRequest& request) {
  HttpResult result = request.TakeResult();
  if (!result.ok()) return nullptr;  // the HTTP client has logged why
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(result.body.data()),
                                            result.body.size());
  std::optional<Picture> picture = DecodeImage(bytes, {}, "picture");
  if (!picture) {
    Log::Warning(Cat("picture request ", request.logAddress(), ": the response is not a picture"));
    return nullptr;
  }
  return std::make_shared<const Picture>(std::move(*picture));
}

Sequence DeliverKept(std::shared_ptr<const Picture> picture, WWWController::ReceiveImage callback) {
  co_await next_frame();
  if (callback) callback(std::move(picture));
}

}  // namespace

WWWController* WWWController::GetSingleton() {
  Ref<WWWController>& singleton = State().mSingleton;
  if (auto* existing = singleton.Get()) return existing;
  WWWController* found = Engine::Current().FindObjectOfType<WWWController>();
  if (found != nullptr) singleton = Ref<WWWController>(found);
  return found;
}

bool WWWController::CanSend(const std::string& url) const {
  if (!IsDestroying() && gameObject().activeInHierarchy()) return true;
  // Started now, the request could never report back: its sequence would not run.
  Log::Warning(Cat("web request ", AddressForLog(url), " not sent: the WWWController's object is ",
                   IsDestroying() ? "destroyed" : "inactive"));
  return false;
}

void WWWController::SendRequest(const std::string& url, ReceiveData callback, const RetryPolicy& retry) {
  if (!CanSend(url)) return;
  StartSequence(AwaitText(HttpClient::Current().Start(url), url, retry, std::move(callback), SharedOrder(State().order)));
}

void WWWController::SendRequest(const std::string& url, ReceiveImage callback) {
  if (!CanSend(url)) return;
  if (std::shared_ptr<const Picture> kept = pictures_.Find(url)) {
    StartSequence(DeliverKept(std::move(kept), std::move(callback)));
    return;
  }
  if (auto it = fetching_->find(url); it != fetching_->end())
    if (std::shared_ptr<PictureFetch> fetch = it->second.lock()) {
      fetch->waiters.push_back(std::move(callback));
      return;
    }
  auto fetch = std::make_shared<PictureFetch>();
  fetch->waiters.push_back(std::move(callback));
  (*fetching_)[url] = fetch;
  ++*pictureFetches_;
  StartSequence(FetchPicture(url, HttpClient::Current().Start(url), std::move(fetch)));
}

// Runs only while the controller lives and is active (its sequences die with it), so `this` holds.
Sequence WWWController::FetchPicture(std::string url, HttpRequest request, std::shared_ptr<PictureFetch> fetch) {
  HttpCompletionOrder::Ticket ticket(SharedOrder(State().order), request);
  co_await until([&ticket] { return ticket.Ready(); });
  ticket.Leave();
  const std::shared_ptr<const Picture> picture = DecodeResponse(request);
  Finish(url, picture);
  if (!picture) co_return;
  // Each waiter is guarded on its own, so that one that throws does not keep the picture from the rest.
  for (ReceiveImage& waiter : fetch->waiters)
    if (waiter) Engine::Guard("picture callback", this, [&] { waiter(picture); });
}

void WWWController::Finish(const std::string& url, const std::shared_ptr<const Picture>& picture) {
  fetching_->erase(url);
  if (picture) pictures_.Keep(url, picture);
}

}  // namespace lotus

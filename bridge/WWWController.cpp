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
Sequence AwaitText(HttpRequest request, WWWController::ReceiveData callback,
                   std::shared_ptr<HttpCompletionOrder> order) {
  HttpCompletionOrder::Ticket ticket(std::move(order), request);
  co_await until([&ticket] { return ticket.Ready(); });
  ticket.Leave();
  HttpResult result = request.TakeResult();
  if (!result.ok()) {
    Log::Warning(Cat("web request ", request.logAddress(), " failed: ", result.error));
    if (callback) callback(result.error, true);
    co_return;
  }
  if (!IsValidUtf8(result.body)) {
    Log::Warning(Cat("web request ", request.logAddress(), ": the response is not valid UTF-8; repaired"));
    result.body = SanitizeUtf8(result.body);
  }
  if (callback) callback(result.body, false);
}

Sequence AwaitImage(HttpRequest request, WWWController::ReceiveImage callback,
                    std::shared_ptr<HttpCompletionOrder> order) {
  HttpCompletionOrder::Ticket ticket(std::move(order), request);
  co_await until([&ticket] { return ticket.Ready(); });
  ticket.Leave();
  HttpResult result = request.TakeResult();
  if (!result.ok()) {
    Log::Warning(Cat("picture request ", request.logAddress(), " failed: ", result.error));
    co_return;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(result.body.data()),
                                            result.body.size());
  std::optional<Picture> picture = DecodeImage(bytes, {}, "picture");
  if (!picture) {
    Log::Warning(Cat("picture request ", request.logAddress(), ": the response is not a picture"));
    co_return;
  }
  if (callback) callback(std::move(*picture));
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

void WWWController::SendRequest(const std::string& url, ReceiveData callback) {
  if (!CanSend(url)) return;
  StartSequence(AwaitText(HttpClient::Current().Start(url), std::move(callback), SharedOrder(State().order)));
}

void WWWController::SendRequest(const std::string& url, ReceiveImage callback) {
  if (!CanSend(url)) return;
  StartSequence(AwaitImage(HttpClient::Current().Start(url), std::move(callback), SharedOrder(State().order)));
}

}  // namespace lotus

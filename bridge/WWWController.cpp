#include "bridge/WWWController.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Utf8.h"
#include "platform/engine/WorkerPool.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Resize.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCompletionOrder.h"
#include "platform/net/Url.h"
#include "platform/text/Json.h"

namespace lotus {
namespace {

std::shared_ptr<HttpCompletionOrder> SharedOrder(std::shared_ptr<HttpCompletionOrder>& slot) {
  if (!slot) slot = std::make_shared<HttpCompletionOrder>();
  return slot;
}

bool NamesJson(const std::string& contentType) {
  std::string type;
  for (char c : contentType) {
    if (c == ';') break;
    type.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type == "application/json" || type == "text/json" || type.ends_with("+json");
}

bool StartsAsJson(const std::string& body) {
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string::npos && (body[first] == '{' || body[first] == '[');
}

// Turns a complete answer whose body is not JSON into a failure, saying why and whether asking again
// may help. Pure work on its own input: it runs on a worker.
HttpResult CheckJsonBody(HttpResult result) {
  if (!JsonDepthWithin(result.body)) {
    result.error = Cat("the answer nests deeper than ", kMaxJsonDepth, " levels (", result.body.size(), " bytes)");
  } else if (Json::accept(result.body)) {
    return result;
  } else if (StartsAsJson(result.body) || NamesJson(result.contentType)) {
    result.error = Cat("the answer is not valid JSON (", result.body.size(), " bytes)");
    result.transient = true;
  } else {
    result.error = Cat("the answer is not JSON but ", result.contentType.empty() ? "an unnamed kind" : result.contentType,
                       " (", result.body.size(), " bytes)");
  }
  result.failure = HttpFailure::Content;
  std::string().swap(result.body);
  return result;
}

// Static on purpose: the frame keeps the request, the callback and its ticket, never the controller;
// the check of a JSON body is a job of `owner`, and ends with it.
// The failure itself was logged by the HTTP client; here only what is done about it.
Sequence AwaitText(HttpRequest request, std::string url, RetryPolicy policy, WWWController::Body body,
                   WWWController::ReceiveData callback, std::shared_ptr<HttpCompletionOrder> order,
                   Ref<Component> owner) {
  for (int attempt = 1;; ++attempt) {
    if (attempt > 1) request = HttpClient::Current().Start(url);
    HttpCompletionOrder::Ticket ticket(order, request);
    co_await until([&ticket] { return ticket.Ready(); });
    ticket.Leave();
    HttpResult result = request.TakeResult();
    if (result.ok() && body == WWWController::Body::Json) {
      Component* component = owner.Get();
      if (component == nullptr) co_return;
      auto checked = std::make_shared<std::optional<HttpResult>>();
      WorkerPool::Current().Start(
          *component, [taken = std::move(result)]() mutable { return CheckJsonBody(std::move(taken)); },
          [checked](HttpResult r) { checked->emplace(std::move(r)); });
      co_await until([&checked] { return checked->has_value(); });
      result = std::move(**checked);
      if (!result.ok()) Log::Warning(Cat("web request ", request.logAddress(), ": ", result.error));
    }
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

// A picture from the response, or none with one log line; each side scaled down to the one it is shown
// at. Pure work on its own input: it runs on a worker.
std::shared_ptr<const Picture> DecodePicture(const std::string& body, const std::string& logAddress, int shownWidth,
                                             int shownHeight) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  const DecodeLimits limits{WWWController::kMaxPictureSide, WWWController::kMaxPictureSide,
                            WWWController::kMaxPicturePixels};
  // The decoder's own line says why, naming the request.
  std::optional<Picture> picture = DecodeImage(bytes, limits, Cat("picture request ", logAddress));
  if (!picture) return nullptr;
  const int w = shownWidth > 0 ? std::min(picture->width, shownWidth) : picture->width;
  const int h = shownHeight > 0 ? std::min(picture->height, shownHeight) : picture->height;
  if (w != picture->width || h != picture->height) picture = ResizeBilinear(*picture, w, h);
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

void WWWController::SendRequest(const std::string& url, ReceiveData callback, const RetryPolicy& retry, Body body) {
  if (!CanSend(url)) return;
  StartSequence(AwaitText(HttpClient::Current().Start(url), url, retry, body, std::move(callback),
                          SharedOrder(State().order), Ref<Component>(this)));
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
  HttpResult result = request.TakeResult();
  if (!result.ok()) {  // the HTTP client has logged why
    Finish(url, nullptr);
    co_return;
  }
  // The job belongs to this controller, as the sequence does: both die with it.
  auto decoded = std::make_shared<Decoded>();
  WorkerPool::Current().Start(
      *this,
      [body = std::move(result.body), address = request.logAddress(), w = pictureShownWidth, h = pictureShownHeight] {
        return DecodePicture(body, address, w, h);
      },
      [decoded](std::shared_ptr<const Picture> picture) {
        decoded->picture = std::move(picture);
        decoded->done = true;
      });
  // By reference, as the other waits here: the frame keeps `decoded`.
  co_await until([&decoded] { return decoded->done; });
  const std::shared_ptr<const Picture> picture = decoded->picture;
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

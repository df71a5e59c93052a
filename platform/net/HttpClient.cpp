#include "platform/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/Url.h"

namespace lotus {
namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// curl_global_init is not thread-safe; several engines may make their clients on several threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpClient& HttpClient::Current() { return Engine::Current().Service<HttpClient>(); }

HttpClient::HttpClient() : engine_(Engine::Current()) {
  InitCurlOnce();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) Log::Error("libcurl could not start: no HTTP request will be made");
  handlerId_ = engine_.AddPhaseHandler(Phase::Input, [this] {
    std::vector<Finished> finished;
    Pump(finished);
    Complete(finished);
  });
}

HttpClient::~HttpClient() {
  engine_.RemovePhaseHandler(handlerId_);
  // A handle that outlives the client must still find its transfer finished and detached.
  while (!active_.empty()) {
    detail::HttpTransfer& t = *active_.back();
    Release(t);
    t.Fail("the HTTP client was shut down", ++completions_);
  }
  if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

HttpRequest HttpClient::Start(const std::string& url) {
  auto t = std::make_unique<detail::HttpTransfer>();
  t->logAddress = AddressForLog(url);
  t->limits = limits_;
  t->startOrder = ++starts_;
  Log::Info(Cat("HTTP GET ", t->logAddress));
  if (multi_ == nullptr) {
    t->Fail("libcurl is not available", ++completions_);
    return HttpRequest(std::move(t));
  }
  if (std::string why = t->Configure(url); !why.empty()) {
    t->Fail(std::move(why), ++completions_);
    return HttpRequest(std::move(t));
  }
  if (CURLMcode rc = curl_multi_add_handle(Multi(multi_), t->easy); rc != CURLM_OK) {
    t->Fail(Cat("libcurl could not start the transfer: ", curl_multi_strerror(rc)), ++completions_);
    return HttpRequest(std::move(t));
  }
  t->client = this;
  active_.push_back(t.get());
  return HttpRequest(std::move(t));
}

void HttpClient::Release(detail::HttpTransfer& t) {
  curl_multi_remove_handle(Multi(multi_), t.easy);
  std::erase(active_, &t);
  t.client = nullptr;
}

void HttpClient::Pump(std::vector<Finished>& finished) {
  if (active_.empty()) return;
  int stillRunning = 0;
  if (CURLMcode rc = curl_multi_perform(Multi(multi_), &stillRunning); rc != CURLM_OK)
    Log::Error(Cat("HTTP transfers could not progress: ", curl_multi_strerror(rc)));
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message dies with the removal below, so its fields are read first.
    CURL* easy = msg->easy_handle;
    const CURLcode code = msg->data.result;
    char* owner = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
    auto* t = reinterpret_cast<detail::HttpTransfer*>(owner);
    // Out of the multi handle at once, so no later progress call reports it again.
    Release(*t);
    finished.push_back({t, code});
  }
}

// Only the module's thread runs here, and no request handle goes between Pump and this: every
// transfer in `finished` is still owned by its request.
void HttpClient::Complete(std::vector<Finished>& finished) {
  std::sort(finished.begin(), finished.end(),
            [](const Finished& a, const Finished& b) { return a.transfer->startOrder < b.transfer->startOrder; });
  for (const Finished& f : finished) f.transfer->Finish(static_cast<CURLcode>(f.code), ++completions_);
  finished.clear();
}

bool HttpClient::WaitUntilIdle(double wallSeconds) {
  using Clock = std::chrono::steady_clock;
  const double budget = wallSeconds > 0 ? std::min(wallSeconds, 1e6) : 0.0;  // NaN waits not at all
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
  std::vector<Finished> finished;
  for (;;) {
    Pump(finished);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (active_.empty() || left <= 0) break;
    // curl_multi_poll wakes earlier when one of curl's own timers is due.
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(std::min<long long>(left, 1000)), nullptr);
  }
  Complete(finished);
  return active_.empty();
}

}  // namespace lotus

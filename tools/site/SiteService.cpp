#include "tools/site/SiteService.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/core/Log.h"
#include "tools/site/DirectionsAnswer.h"
#include "tools/site/LocalTime.h"
#include "tools/site/PictureFiles.h"
#include "tools/site/PoiListAnswer.h"
#include "tools/site/Quoted.h"
#include "tools/site/SiteWorkers.h"

namespace lotus::site {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kWorkers = 64;
constexpr std::size_t kKeptWorkers = 4;
constexpr std::chrono::milliseconds kWorkerIdleLimit{5000};
constexpr time_t kIdleSeconds = 2;
constexpr int kListenQueue = 128;

std::string JsonText(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string SiteService::DefaultPicturesDir(const std::string& siteFile) {
  return (std::filesystem::path(siteFile).parent_path() / ".." / "site" / "pictures").lexically_normal().string();
}

SiteService::SiteService(Site site, SiteOptions options)
    : site_(std::move(site)), network_(site_.paths), options_(std::move(options)), faults_(options_.faults) {}

SiteService::~SiteService() { Stop(); }

int SiteService::Start() {
  if (server_) return port_;
  auto server = std::make_unique<httplib::Server>();
  Route(*server);
  // Each connection holds a worker from its accept until it closes, also while its client says
  // nothing: room for workers well above the demo's few clients, and a short wait for a request's
  // bytes (and a short keep-alive), keep a few silent or half-open connections from holding every other
  // request up, and the worker of each of them is back within seconds.
  server->new_task_queue = [] { return new SiteWorkers(kWorkers, kKeptWorkers, kWorkerIdleLimit); };
  server->set_read_timeout(kIdleSeconds, 0);
  server->set_write_timeout(kIdleSeconds, 0);
  server->set_keep_alive_timeout(1);
  server->set_keep_alive_max_count(100);
  // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second service share a port
  // that is already taken, and split the requests between the two.
  auto listening = std::make_shared<socket_t>(INVALID_SOCKET);  // the server keeps the callback
  server->set_socket_options([listening](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listening = sock;
  });
  const int port = options_.port == 0 ? server->bind_to_any_port(kHost)
                                      : (server->bind_to_port(kHost, options_.port) ? options_.port : -1);
  if (port <= 0) {
    Log::Error(Cat("site service: cannot listen on ", kHost, ":", options_.port));
    return -1;
  }
  // The library listens with a queue of five: a burst of connections beyond it has its handshakes
  // dropped and retried a second or more later. Listening again only lengthens the queue.
  if (*listening != INVALID_SOCKET && ::listen(*listening, kListenQueue) != 0)
    Log::Warning("site service: the connection queue stays at five; a burst of clients may wait");
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  server_ = std::move(server);
  port_ = port;
  listenEnded_ = false;
  thread_ = std::thread([this, s = server_.get()] {
    s->listen_after_bind();
    listenEnded_ = true;
  });
  // The server's stop() does nothing before its loop runs; a Stop that came too early would leave
  // the loop running for ever.
  while (!server_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void SiteService::Stop() {
  if (!server_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
  thread_.join();
  server_.reset();
  port_ = -1;
}

std::string SiteService::baseAddress() const { return std::string("http://") + kHost + ":" + std::to_string(port_); }

void SiteService::SetFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

Faults SiteService::faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void SiteService::Route(httplib::Server& server) {
  server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    Delay();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get("/listArGuideScenic.do", [this](const auto& req, auto& res) { AnswerPoiList(req, res); });
  server.Get("/maps/api/directions/json", [this](const auto& req, auto& res) { AnswerDirections(req, res); });
  server.Get(R"(/pictures/(.*))", [this](const auto& req, auto& res) { AnswerPicture(req, res); });
}

void SiteService::Delay() {
  std::unique_lock lock(mutex_);
  const auto delay = std::chrono::milliseconds(faults_.delayMs);
  if (delay.count() > 0) wake_.wait_for(lock, delay, [this] { return stopping_; });
}

void SiteService::AnswerPoiList(const httplib::Request& req, httplib::Response& res) {
  const Faults f = faults();
  const PoiListContext context{baseAddress(), options_.systemTime.empty() ? LocalTimeText() : options_.systemTime};
  Json body = PoiListAnswer(site_, req.params, context);
  if (f.status != 0) {
    res.status = f.status;
    body = Json{{"code", f.status}, {"message", "answered with the status fault"}};
  }
  Deliver(res, JsonText(body), kJson);
}

void SiteService::AnswerDirections(const httplib::Request& req, httplib::Response& res) {
  Deliver(res, JsonText(DirectionsAnswer(network_, req.params, options_.directionsKey)), kJson);
}

void SiteService::AnswerPicture(const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.matches[1];
  auto bytes = options_.picturesDir.empty() ? std::nullopt : ReadPicture(options_.picturesDir, name);
  if (!bytes) {
    Log::Warning(Cat("site service: no picture ", Quoted(name)));
    res.status = 404;
    return;
  }
  Deliver(res, std::move(*bytes), PictureContentType(name).c_str());
}

void SiteService::Deliver(httplib::Response& res, std::string body, const char* contentType) {
  const Faults f = faults();
  const bool json = std::string_view(contentType) == kJson;
  if (f.malformed && json) body.resize(body.size() / 2);
  if (!f.truncate) {
    res.set_content(body, contentType);
    return;
  }
  auto shared = std::make_shared<const std::string>(std::move(body));
  // Returning false after half the bytes makes the server drop the connection, short of the
  // Content-Length it has already announced.
  res.set_content_provider(shared->size(), contentType, [shared](std::size_t, std::size_t, httplib::DataSink& sink) {
    sink.write(shared->data(), shared->size() / 2);
    return false;
  });
}

}  // namespace lotus::site

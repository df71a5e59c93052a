#pragma once
// A real HTTP server on 127.0.0.1 for the net tests, on a port the system picks, with the fixed routes
// below. Routes are registered before the server starts: httplib does not guard adding them later.
//
//   /text               200 "hello, world"
//   /empty              200 with an empty body
//   /status/N           status N, body "status body"
//   /cut                announces 1000 bytes, sends 10 and closes
//   /hold               answers "late" only once Release() is called (or the server goes)
//   /bytes/N, /chunked/N   N bytes of 'x', with a Content-Length or chunked
//   /picture            the bytes given to SetPicture, as image/png
//   /held-picture       the same, only once Release() is called
//   /redirect?to=URL    302 to URL
//   /path/item          200 "item" (whatever the query)
//   /latin1             200 "caf\xE9", which is not UTF-8
// and counts the requests for each path (without the query) as they arrive.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lotus::test {

// Wall seconds a test waits for the loopback server; reached only when something is broken.
constexpr double kPatience = 10;

class LoopbackServer {
 public:
  LoopbackServer() {
    Routes();
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing before the accept loop runs, so teardown must not race ahead of it.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
  }
  int port() const { return port_; }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    released_cv_.notify_all();
  }
  // Requests that arrived for `path`, whatever their query.
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // Call before any request for /picture.
  void SetPicture(std::string bytes) {
    std::lock_guard lock(mutex_);
    picture_ = std::move(bytes);
  }

 private:
  void Routes() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, world", "text/plain");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body", "text/plain");
    });
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;  // httplib closes the connection mid-body
      });
    });
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_cv_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("application/octet-stream",
                                       [total](std::size_t offset, httplib::DataSink& sink) {
                                         const std::string piece(std::min<std::size_t>(total - offset, 512), 'x');
                                         if (!piece.empty()) sink.write(piece.data(), piece.size());
                                         if (offset + piece.size() == total) sink.done();
                                         return true;
                                       });
    });
    server_.Get("/picture", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.set_content(picture_, "image/png");
    });
    server_.Get("/held-picture", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_cv_.wait(lock, [this] { return released_; });
      res.set_content(picture_, "image/png");
    });
    server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"));
    });
    server_.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("caf\xE9", "text/plain");
    });
    server_.Get("/path/item", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("item", "text/plain");
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::string picture_;
  std::map<std::string, int> hits_;
};

// A port on which a TCP socket is bound but not listening: connecting to it is refused, and no other
// program can take it while this lives.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace lotus::test

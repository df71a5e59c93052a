#pragma once
// A raw-socket HTTP server on 127.0.0.1 that misbehaves on purpose, in the ways a real server or
// network does and an HTTP library will not: it resets in the middle of a body, holds a request
// without a word, drips a byte a second, answers with a body of any size or redirects to itself.
//
// Each path has a script of replies: the n-th request for it gets the n-th reply, and the last reply
// repeats. The port is bound from the start but may be listened on only later, so that connecting is
// refused until then.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lotus::test {

struct FaultReply {
  enum class Kind {
    Answer,    // status, headers and the whole body
    Reset,     // announces the body, sends half of it, then resets the connection
    Stall,     // reads the request and never answers
    Drip,      // announces the body, then sends it one byte every `dripMs`
    Redirect,  // 302 to the same address
    Endless,   // 200 without a length, then `bytes` bytes of spaces, then closes
  };
  Kind kind = Kind::Answer;
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string headers;  // more header lines, each ending in "\r\n"
  int dripMs = 1000;
  std::size_t bytes = 0;

  static FaultReply Body(std::string body) { return {Kind::Answer, 200, std::move(body)}; }
  static FaultReply Status(int status, std::string headers = "") {
    FaultReply r{Kind::Answer, status, "{\"message\": \"refused\"}"};
    r.headers = std::move(headers);
    return r;
  }
  static FaultReply Of(Kind kind, std::string body = "{\"result\": []}") { return {kind, 200, std::move(body)}; }
};

class FaultServer {
 public:
  explicit FaultServer(bool listening = true) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback port for the fault server");
    port_ = ntohs(address.sin_port);
    if (listening) Listen();
  }
  ~FaultServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      for (int c : connections_) ::shutdown(c, SHUT_RDWR);
    }
    wake_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : handlers_) t.join();
    ::close(fd_);
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  void Listen() {
    if (::listen(fd_, 64) != 0) throw std::runtime_error("the fault server cannot listen");
    acceptor_ = std::thread([this] { Accept(); });
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Script(const std::string& path, std::vector<FaultReply> replies) {
    std::lock_guard lock(mutex_);
    scripts_[path] = std::move(replies);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // Requests whose reply is being written or held right now.
  int Busy() const { return busy_; }

 private:
  void Accept() {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) < 0) return;
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if ((p.revents & POLLIN) == 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      connections_.push_back(c);
      handlers_.emplace_back([this, c] { Serve(c); });
    }
  }

  // One request a connection: every reply closes it.
  void Serve(int c) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = head.find(' ') + 1;
    const std::string target = head.substr(start, head.find(' ', start) - start);
    const std::string path = target.substr(0, target.find('?'));
    FaultReply reply;
    {
      std::lock_guard lock(mutex_);
      const int n = hits_[path]++;
      auto it = scripts_.find(path);
      if (it == scripts_.end() || it->second.empty()) reply = FaultReply::Status(404);
      else reply = it->second[std::min<std::size_t>(static_cast<std::size_t>(n), it->second.size() - 1)];
    }
    ++busy_;
    Reply(c, reply, target);
    --busy_;
    // Out of the list before it is closed: the number may be reused at once.
    std::lock_guard lock(mutex_);
    std::erase(connections_, c);
    ::close(c);
  }

  void Reply(int c, const FaultReply& r, const std::string& target) {
    using Kind = FaultReply::Kind;
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + (r.status < 400 ? " OK" : " Refused") + "\r\n" +
                       "Content-Type: " + r.contentType + "\r\nConnection: close\r\n" + r.headers;
    switch (r.kind) {
      case Kind::Answer:
        Send(c, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body);
        break;
      case Kind::Reset: {
        Send(c, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body.substr(0, r.body.size() / 2));
        // A zero linger makes close() send a reset instead of an orderly end.
        linger hard{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        break;
      }
      case Kind::Stall:
        Hold(std::chrono::hours(1));
        break;
      case Kind::Drip:
        Send(c, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n");
        for (char ch : r.body)
          if (!Hold(std::chrono::milliseconds(r.dripMs)) || !Send(c, std::string(1, ch))) break;
        break;
      case Kind::Redirect:
        Send(c, "HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
      case Kind::Endless: {
        if (!Send(c, head + "\r\n")) break;
        const std::string block(65536, ' ');
        for (std::size_t sent = 0; sent < r.bytes; sent += block.size())
          if (!Send(c, block)) break;
        break;
      }
    }
  }

  // False once the server is stopping.
  template <typename Duration>
  bool Hold(Duration d) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, d, [this] { return stopping_; });
  }
  static bool Send(int c, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, std::vector<FaultReply>> scripts_;
  std::map<std::string, int> hits_;
  std::vector<int> connections_;
  std::thread acceptor_;
  std::vector<std::thread> handlers_;
  std::atomic<int> busy_{0};
};

}  // namespace lotus::test

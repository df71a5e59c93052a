// The demo site service's request handling, as a client on loopback reaches it: whatever bytes arrive
// (request line, headers, query, session token), the service answers with an HTTP response or closes,
// and keeps serving. The service runs once in this process, on its own threads, as it does in the demo.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "support/FuzzInput.h"
#include "tools/site/SiteService.h"

using namespace lotus;

namespace {

site::SiteService& TheService() {
  static site::SiteService* service = [] {
    const std::string file = LOTUS_SOURCE_DIR "/assets/config/site.json";
    std::string error;
    auto loaded = site::SiteService::LoadSite(file, &error);
    if (!loaded) {
      std::cerr << "site_request: " << error << '\n';
      std::abort();
    }
    site::SiteOptions options;
    options.picturesDir = site::SiteService::DefaultPicturesDir(file);
    options.systemTime = "2026-12-23 10:15:00";
    // Kept for the life of the process: its threads must outlive every input.
    auto* s = new site::SiteService(std::move(*loaded), options);
    if (s->Start() < 0) std::abort();
    return s;
  }();
  return *service;
}

// Sends the bytes, says that nothing more comes, and reads until the service closes.
std::string Exchange(int port, std::string_view request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (std::size_t sent = 0; sent < request.size();) {
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  site::SiteService& service = TheService();
  const std::string answer = Exchange(service.port(), lotus::fuzz::AsText(data, size));
  if (!answer.empty() && answer.rfind("HTTP/1.1 ", 0) != 0) lotus::fuzz::Broken("an answer that is not HTTP", answer);
  return 0;
}

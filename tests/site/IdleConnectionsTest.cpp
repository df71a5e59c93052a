// A client that connects and never finishes its request must not hold the demo up: the service
// answers others while such connections are open, and closes them once they have been idle too long.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ServiceFixture.h"

namespace lotus::site::test {
namespace {

// A connection that sent half a request line and headers, and then nothing.
int HalfOpen(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const char partial[] = "GET /listArGuideScenic.do HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  ::send(fd, partial, sizeof partial - 1, MSG_NOSIGNAL);
  return fd;
}

// The server has closed it (or said something, which it must not before the request is whole).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

TEST_F(ServiceTest, FiftyIdleConnectionsDoNotHoldUpAnotherRequestAndAreClosedInTime) {
  std::vector<int> idle;
  for (int i = 0; i < 50; ++i) {
    const int fd = HalfOpen(service().port());
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // every one of them taken up by the service

  auto res = client().Get("/pictures/none.png");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 404);
  // Answered while every idle connection was still open: it did not wait for them to time out.
  int closedEarly = 0;
  for (int fd : idle) closedEarly += ClosedByServer(fd) ? 1 : 0;
  EXPECT_EQ(closedEarly, 0);

  // And they do time out: well within the client's patience, every one is closed by the service.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::size_t closed = 0;
  while (closed < idle.size() && std::chrono::steady_clock::now() < deadline) {
    closed = 0;
    for (int fd : idle) closed += ClosedByServer(fd) ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(closed, idle.size());
  for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace lotus::site::test

#include "platform/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace lotus {
namespace {

std::optional<std::vector<std::uint8_t>> Refuse(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return std::nullopt;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t limit, std::string* why) {
  // Opened without blocking, so that a named pipe with no writer cannot hold the caller; the checks
  // are made on what was opened, not on the name, which could change in between.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return Refuse(why, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Refuse(why, Cat("it cannot be read: ", std::strerror(errno)));
  if (S_ISDIR(info.st_mode)) return Refuse(why, "it is a folder");
  if (!S_ISREG(info.st_mode)) return Refuse(why, "it is not a regular file (a device, a pipe or a socket)");
  if (static_cast<std::uint64_t>(info.st_size) > limit)
    return Refuse(why, Cat("it is ", info.st_size, " bytes, more than the limit of ", limit));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // The file may grow while it is read: one byte more than the limit is enough to know.
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > limit) return Refuse(why, Cat("it grew past the limit of ", limit, " bytes while it was read"));
      bytes.resize(std::min(limit + 1, bytes.size() + 65536));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refuse(why, Cat("reading it failed: ", std::strerror(errno)));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace lotus

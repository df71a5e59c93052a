#include "platform/media/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

namespace lotus {
namespace {

bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

std::string Reason(const std::string& what, const std::string& path, int err) {
  return Cat(what, " '", path, "': ", std::strerror(err));
}

// Unique within this process by the counter and across processes by the pid; O_EXCL settles the rest.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return Cat(path, ".tmp.", ::getpid(), ".", counter.fetch_add(1));
}

int CreateExclusive(const std::string& path, std::string& tmp) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    tmp = TemporaryName(path);
    // 0666 so the process umask decides, as it would for the file written directly.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  std::string tmp;
  const int fd = CreateExclusive(path, tmp);
  if (fd < 0) return Fail(error, Reason("cannot create a file beside", path, errno));
  // A full disk may only show at fsync or close, so each step's result counts.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) err = errno;
  if (!written || !closed) {
    ::unlink(tmp.c_str());
    return Fail(error, Reason("cannot write", tmp, err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, Reason("cannot rename the temporary file to", path, err));
  }
  return true;
}

}  // namespace lotus

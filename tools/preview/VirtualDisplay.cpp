/*
 * Runs a private Xvfb as a child process and learns over a pipe which display number it took.
 * Start finds the program, forks, and blocks until the child has written its number or the wait
 * fails; only on success is the name set. The child's process id is kept from the fork on, so the
 * destructor also ends an Xvfb whose start-up was given up.
 */
#include "tools/preview/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace lotus::preview {

namespace {

constexpr int kStartTimeoutMs = 10'000;

}  // namespace

std::string VirtualDisplay::FindXvfb() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry means the current directory, as in "/bin::/usr/bin".
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / "Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

bool VirtualDisplay::HaveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return true;
  return false;
}

bool VirtualDisplay::Start(int width, int height, std::string* error) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    *error = "there is no Xvfb on PATH (Debian's package xvfb)";
    return false;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    *error = std::string("no pipe for Xvfb: ") + std::strerror(errno);
    return false;
  }
  const std::string screen = std::to_string(std::max(width, 640)) + "x" + std::to_string(std::max(height, 480)) + "x24";
  const std::string fd = std::to_string(fds[1]);
  // The pipe's write end has to stay open across exec, because Xvfb writes to the descriptor
  // number given here.
  std::vector<std::string> args = {xvfb, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Xvfb's chatter about keymaps and extensions is no news to the user.
    if (int null = ::open("/dev/null", 0); null >= 0) ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    *error = std::string("Xvfb cannot be started: ") + std::strerror(errno);
    return false;
  }
  // Xvfb writes the display number, then a line break, once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The parent has closed its copy of the write end, so a child that dies makes read return 0,
  // which ends the wait early.
  while (number.find('\n') == std::string::npos && ::poll(&p, 1, kStartTimeoutMs) > 0) {
    char buffer[32];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    *error = "Xvfb did not come up within " + std::to_string(kStartTimeoutMs / 1000) + " s";
    return false;
  }
  name_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

VirtualDisplay::~VirtualDisplay() {
  // Given -1, kill would signal every process this one may signal, so nothing is sent unless a
  // fork succeeded.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace lotus::preview

#pragma once
// A program the test starts, with its standard output and error read as they come, so a test can wait
// for a line without blocking on either stream.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace lotus::preview::test {

class ChildProcess {
 public:
  // `environment` entries are NAME=VALUE and replace the inherited ones of that name; a bare NAME
  // removes it. `input` is what the program reads on its standard input, which then ends.
  ChildProcess(std::vector<std::string> args, std::vector<std::string> environment, const std::string& input = "") {
    int out[2], err[2], in[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe(in) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::dup2(in[0], 0);
      for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) ::close(fd);
      for (std::string& e : environment) {
        const std::size_t eq = e.find('=');
        if (eq == std::string::npos) ::unsetenv(e.c_str());
        else ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    // Small enough for the pipe's buffer, so the write does not wait for the reader.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) input_error_ = true;
    ::close(in[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_})
      if (fd >= 0) ::close(fd);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0 && !input_error_; }
  const std::string& out() const { return outText_; }
  const std::string& err() const { return errText_; }

  // Reads both streams until `done` holds or `seconds` have passed; whether it holds.
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return done();
    }
    return true;
  }
  bool WaitForText(const std::string& text, double seconds) {
    return WaitFor([&] { return outText_.find(text) != std::string::npos || errText_.find(text) != std::string::npos; },
                   seconds);
  }
  // Reads to the end of both streams and returns the exit status (-1 when it did not end by itself
  // within `seconds`, or died of a signal).
  int Wait(double seconds) {
    WaitFor([&] { return out_ < 0 && err_ < 0; }, seconds);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(20'000);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  void Signal(int signal) { ::kill(pid_, signal); }

 private:
  // False when both streams have ended.
  bool ReadSome(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    if (::poll(fds, 2, timeoutMs) <= 0) return true;
    Drain(fds[0], out_, outText_);
    Drain(fds[1], err_, errText_);
    return true;
  }
  static void Drain(const pollfd& p, int& fd, std::string& text) {
    if (fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
  bool input_error_ = false;
  std::string outText_, errText_;
};

}  // namespace lotus::preview::test

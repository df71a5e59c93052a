#pragma once
// What the fuzz targets share: a reader that cuts one fuzzer input into the pieces a target needs, and
// a quiet log. Millions of inputs each writing a line to standard error would measure the terminal,
// not the code; a target that checks log lines installs a capturing sink of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace lotus::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return size_ == 0; }
  std::size_t remaining() const { return size_; }

  std::uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  // A text up to the next `delimiter` (which is consumed) or to the end of the input.
  std::string_view Until(char delimiter) {
    const std::string_view rest = Rest(false);
    const std::size_t at = rest.find(delimiter);
    const std::string_view piece = rest.substr(0, at);
    Skip(at == std::string_view::npos ? rest.size() : at + 1);
    return piece;
  }
  std::string_view Rest(bool consume = true) {
    const std::string_view rest(reinterpret_cast<const char*>(data_), size_);
    if (consume) Skip(size_);
    return rest;
  }

 private:
  void Skip(std::size_t n) {
    data_ += n;
    size_ -= n;
  }

  const std::uint8_t* data_;
  std::size_t size_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Drops the module's log lines for the life of the process (called once per target).
inline void QuietLog() {
  static const bool once = [] {
    Log::SetSink([](LogLevel, std::string_view) {});
    return true;
  }();
  (void)once;
}

// A property the code promises did not hold: report it and stop the run, so that the fuzzer keeps
// the input as a crash.
[[noreturn]] inline void Broken(const char* what, std::string_view detail = {}) {
  const std::string line = std::string("fuzz property broken: ") + what + " " + std::string(detail) + "\n";
  std::fputs(line.c_str(), stderr);
  std::abort();
}

}  // namespace lotus::fuzz

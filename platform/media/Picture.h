#pragma once
// A picture in memory: 8-bit RGBA pixels, row after row from the BOTTOM row up (pixel (0, 0) is the
// bottom-left corner), as the engine's textures are. Decoders flip the top-down rows of files into this
// order and encoders flip them back.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"

namespace lotus {

// Which pixels a picture holds, for copies of them kept elsewhere (a GPU texture, an atlas entry):
// every picture made, copied or assigned gets a number no picture has had, so a copy keyed by it can
// never show another picture's pixels, even one that reuses the same memory. A writer that changes the
// pixels of a picture that may have been drawn already calls Picture::Changed().
class PixelStamp {
 public:
  PixelStamp() : value_(Next()) {}
  PixelStamp(const PixelStamp&) : value_(Next()) {}
  // What is moved from is left with other pixels (none) too.
  PixelStamp(PixelStamp&& other) noexcept : value_(Next()) { other.Renew(); }
  PixelStamp& operator=(const PixelStamp&) {
    value_ = Next();
    return *this;
  }
  PixelStamp& operator=(PixelStamp&& other) noexcept {
    value_ = Next();
    other.Renew();
    return *this;
  }
  std::uint64_t value() const { return value_; }
  void Renew() { value_ = Next(); }

 private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  std::uint64_t value_;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width * height entries

  Picture() = default;
  Picture(int w, int h, Color32 fill = Color32{0, 0, 0, 255})
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint64_t stamp() const { return stamp_.value(); }
  // After writing pixels in place that may have been drawn before.
  void Changed() { stamp_.Renew(); }
  Color32& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }
  const Color32& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }

 private:
  PixelStamp stamp_;
};

}  // namespace lotus

#pragma once
// Pins the process's UI font for one test through LOTUS_FONT: to a file, to nothing (a path that does
// not open), or (null) to what the search finds; the old setting comes back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/SharedFont.h"

namespace lotus::test {

inline constexpr const char* kNoFont = "no-such-font.ttf";

class FontPin {
 public:
  explicit FontPin(const char* value) {
    if (const char* old = std::getenv(kFontVariable)) old_ = old;
    Set(value);
  }
  ~FontPin() { Set(old_ ? old_->c_str() : nullptr); }
  FontPin(const FontPin&) = delete;
  FontPin& operator=(const FontPin&) = delete;

 private:
  static void Set(const char* value) {
    if (value != nullptr)
      setenv(kFontVariable, value, 1);
    else
      unsetenv(kFontVariable);
    ResetSharedFont();
  }
  std::optional<std::string> old_;
};

}  // namespace lotus::test

#pragma once
// An X server of our own (Xvfb) for a machine without a display: started on a free display number,
// stopped when this goes.
#include <string>
#include <sys/types.h>

namespace lotus::preview {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The Xvfb on PATH, or empty.
  static std::string FindXvfb();
  // Whether this process can already reach a display (DISPLAY or WAYLAND_DISPLAY set).
  static bool HaveDisplay();

  // Starts Xvfb with a screen of at least `width` × `height` and waits until it accepts clients. False
  // with the reason in `error` when there is no Xvfb or it does not come up.
  bool Start(int width, int height, std::string* error);
  // ":N", or empty before Start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace lotus::preview

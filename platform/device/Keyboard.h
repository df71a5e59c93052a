#pragma once
// Keys as components read them, by name, and the queue that a feeder (the scenario runner or the host)
// fills with key events between frames.
//
// Names: a letter ("W", "w"), a digit ("1" or "Alpha1"), or one of Space, Return, Escape, Backspace,
// Tab, UpArrow, DownArrow, LeftArrow, RightArrow, LeftShift, RightShift, LeftControl, RightControl,
// VolumeUp, VolumeDown (a phone's keys; its back key is Escape);
// case does not matter. Events are applied at Phase::Input, one per key and frame, so a key pressed
// and released between two frames reads as pressed in one frame and released in the next.
#include <array>
#include <deque>
#include <string_view>

namespace lotus {

class Keyboard {
 public:
  static Keyboard& Current();

  // Belongs to the engine that is current while it is made (Current() sees to that) and latches at
  // its Phase::Input.
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // ---- what components use; an unknown name reads false, with a log line
  bool GetKey(std::string_view name) const;      // held
  bool GetKeyDown(std::string_view name) const;  // went down this frame
  bool GetKeyUp(std::string_view name) const;    // went up this frame

  // ---- what feeders use. An unknown name, and a key going up that is not down, are refused with a log
  // line; a key going down that is already down is a held key's repeat and changes nothing.
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);

  // One frame's step; the engine calls it at Phase::Input.
  void Latch();

  static constexpr int kKeyCount = 26 + 10 + 15;
  // The key's index, or -1 for a name that is not a key.
  static int KeyIndex(std::string_view name);

 private:
  struct Event {
    int key;
    bool down;
  };
  int Lookup(std::string_view name, const char* what) const;

  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> wentDown_{};
  std::array<bool, kKeyCount> wentUp_{};
  std::array<bool, kKeyCount> heldAfterQueue_{};
  std::deque<Event> queue_;
};

}  // namespace lotus

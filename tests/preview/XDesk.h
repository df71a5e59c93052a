#pragma once
// An X server's own pointer and keyboard (through XTest), as a person at the desk would use them. Kept
// apart from the engine's headers, whose names Xlib's macros would trample.
#include <string>

namespace lotus::preview::test {

class XDesk {
 public:
  XDesk() = default;
  ~XDesk();
  XDesk(const XDesk&) = delete;
  XDesk& operator=(const XDesk&) = delete;

  // False with the reason when the server cannot be reached or has no XTest.
  bool Open(const std::string& display, std::string* error);
  // The top-left corner of the window with that title, in the screen's pixels.
  bool FindWindow(const std::string& title, int& x, int& y);

  // Resizes the window with that title as a window manager would.
  bool Resize(const std::string& title, int width, int height);

  // Each step is followed by a pause, so the program sees the steps in separate frames as a hand makes them.
  void Move(int x, int y);
  void Button(int button, bool down);
  // Presses and releases a key by its X name ("F12", "w", "space", "Tab", "Return").
  void Key(const std::string& name);
  // Types lower-case letters, digits and blanks, key by key.
  void Type(const std::string& text);

 private:
  void Sync();
  void* display_ = nullptr;
};

}  // namespace lotus::preview::test

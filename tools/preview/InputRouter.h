#pragma once
// The mouse, the wheel and the keys as the virtual phone's fingers, compass and keyboard: the left
// button is one finger, the right button two fingers mirrored about the view's centre (a pinch as
// the mouse moves away from it or towards it), the wheel turns the visitor, and every key the
// keyboard knows goes to the module's keyboard (the navigation debug panel walks on W/A/S/D and turns
// on Q/E). Window pixels become screen pixels with the origin at the bottom left, as the phone's are.
#include <array>
#include <iosfwd>
#include <string>

#include "platform/device/Keyboard.h"

#include "tools/preview/PreviewWindow.h"

union SDL_Event;

namespace lotus::host {
class Scenario;
}

namespace lotus::preview {

class InputRouter {
 public:
  static constexpr int kFinger = 0;
  static constexpr int kPinchFingers[2] = {1, 2};
  static constexpr float kDegreesPerWheelStep = 5.0f;

  // Finger downs and ups are reported on `notes`, one line each.
  InputRouter(host::Scenario& scenario, std::ostream& notes) : scenario_(scenario), notes_(notes) {}

  // True when the event was the phone's.
  bool Handle(const SDL_Event& event, const WindowLayout& layout);
  // Lifts every finger and key (the window lost the focus, or the command line took the keys).
  void ReleaseAll();

  // The keyboard's name of an SDL key, empty for keys it does not have.
  static std::string KeyName(int sdlKey);

 private:
  struct Point {
    float x, y;
  };
  Point ToScreen(int windowX, int windowY) const;
  void FingerDown(int x, int y);
  void FingerMove(int x, int y);
  void FingerUp(int x, int y);
  void PinchDown(int x, int y);
  void PinchMove(int x, int y, bool up);
  void Key(int sdlKey, bool down);
  void Wheel(float steps);

  host::Scenario& scenario_;
  std::ostream& notes_;
  Box view_;
  bool fingerDown_ = false;
  bool pinchDown_ = false;
  std::array<std::string, Keyboard::kKeyCount> held_;  // the name of each key held down, empty when up
};

}  // namespace lotus::preview

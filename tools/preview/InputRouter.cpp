/*
 * Translates SDL events into touches, key presses and turns of the module's virtual device. Handle
 * stores the current view, picks the action and tells the caller whether the event was used;
 * ToScreen converts the positions. fingerDown_, pinchDown_ and held_ remember what is pressed, so
 * that ups are sent only for what went down and finger and pinch exclude one another. ReleaseAll
 * works from the same state.
 */
#include "tools/preview/InputRouter.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>

#include "platform/core/NumberFormat.h"
#include "platform/device/Keyboard.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/VirtualDevice.h"
#include "tools/host/Scenario.h"

namespace lotus::preview {

namespace {

struct NamedKey {
  SDL_Keycode code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {SDLK_SPACE, "Space"},        {SDLK_RETURN, "Return"},      {SDLK_ESCAPE, "Escape"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},           {SDLK_UP, "UpArrow"},
    {SDLK_DOWN, "DownArrow"},     {SDLK_LEFT, "LeftArrow"},     {SDLK_RIGHT, "RightArrow"},
    {SDLK_LSHIFT, "LeftShift"},   {SDLK_RSHIFT, "RightShift"},  {SDLK_LCTRL, "LeftControl"},
    {SDLK_RCTRL, "RightControl"},
};

}  // namespace

std::string InputRouter::KeyName(int sdlKey) {
  // SDL's letter and digit keycodes are their ASCII codes, so the offset carries over: SDLK_d is 3
  // past SDLK_a and gives "D".
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return std::string(1, static_cast<char>('A' + (sdlKey - SDLK_a)));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return std::string(1, static_cast<char>('0' + (sdlKey - SDLK_0)));
  for (const NamedKey& k : kNamedKeys)
    if (k.code == sdlKey) return k.name;
  return {};
}

// The half puts the point at the pixel's centre and the subtraction turns the y axis over: in a
// view 100 high, the top row gives 99.5 and the bottom row 0.5. The view must be at least one
// pixel wide and high, since clamp needs its lower bound not to exceed the upper.
InputRouter::Point InputRouter::ToScreen(int windowX, int windowY) const {
  // A finger cannot leave the glass: positions outside the view are held at its edge.
  const float x = static_cast<float>(std::clamp(windowX - view_.x, 0, view_.w - 1));
  const float y = static_cast<float>(std::clamp(windowY - view_.y, 0, view_.h - 1));
  return {x + 0.5f, static_cast<float>(view_.h) - y - 0.5f};
}

void InputRouter::FingerDown(int x, int y) {
  const Point p = ToScreen(x, y);
  scenario_.module().Run([&] { TouchScreen::Current().TouchDown(kFinger, p.x, p.y); });
  fingerDown_ = true;
  notes_ << "touch " << kFinger << " down " << FormatFixed(p.x, 1) << ' ' << FormatFixed(p.y, 1) << '\n';
}

void InputRouter::FingerMove(int x, int y) {
  const Point p = ToScreen(x, y);
  scenario_.module().Run([&] { TouchScreen::Current().TouchMove(kFinger, p.x, p.y); });
}

void InputRouter::FingerUp(int x, int y) {
  const Point p = ToScreen(x, y);
  scenario_.module().Run([&] { TouchScreen::Current().TouchUp(kFinger, p.x, p.y); });
  fingerDown_ = false;
  notes_ << "touch " << kFinger << " up " << FormatFixed(p.x, 1) << ' ' << FormatFixed(p.y, 1) << '\n';
}

// 2 * c - p mirrors the point about the centre: in a view 200 wide, p.x = 150.5 puts the other
// finger at 49.5. ToScreen keeps p inside the view, so the mirrored point stays inside too.
void InputRouter::PinchDown(int x, int y) {
  const Point p = ToScreen(x, y);
  const Point c{view_.w / 2.0f, view_.h / 2.0f};
  scenario_.module().Run([&] {
    TouchScreen::Current().TouchDown(kPinchFingers[0], 2 * c.x - p.x, 2 * c.y - p.y);
    TouchScreen::Current().TouchDown(kPinchFingers[1], p.x, p.y);
  });
  pinchDown_ = true;
  notes_ << "pinch down " << FormatFixed(p.x, 1) << ' ' << FormatFixed(p.y, 1) << '\n';
}

void InputRouter::PinchMove(int x, int y, bool up) {
  const Point p = ToScreen(x, y);
  const Point c{view_.w / 2.0f, view_.h / 2.0f};
  scenario_.module().Run([&] {
    TouchScreen& t = TouchScreen::Current();
    if (up) {
      t.TouchUp(kPinchFingers[0], 2 * c.x - p.x, 2 * c.y - p.y);
      t.TouchUp(kPinchFingers[1], p.x, p.y);
    } else {
      t.TouchMove(kPinchFingers[0], 2 * c.x - p.x, 2 * c.y - p.y);
      t.TouchMove(kPinchFingers[1], p.x, p.y);
    }
  });
  if (up) {
    pinchDown_ = false;
    notes_ << "pinch up " << FormatFixed(p.x, 1) << ' ' << FormatFixed(p.y, 1) << '\n';
  }
}

void InputRouter::Key(int sdlKey, bool down) {
  const std::string name = KeyName(sdlKey);
  const int index = name.empty() ? -1 : Keyboard::KeyIndex(name);
  // Passes a down only while the key is up and an up only while it is down, which drops key
  // repeats. The index is tested first because -1 must not reach held_.
  if (index < 0 || held_[index].empty() != down) return;
  held_[index] = down ? name : std::string();
  scenario_.module().Run([&] {
    if (down) Keyboard::Current().KeyDown(name);
    else Keyboard::Current().KeyUp(name);
  });
}

void InputRouter::Wheel(float steps) {
  float heading = 0;
  scenario_.module().Run([&] {
    VirtualDevice& v = VirtualDevice::Current();
    v.Face(v.heading() + steps * kDegreesPerWheelStep);
    // Read back from the device, so the note shows the heading it holds after the turn.
    heading = v.heading();
  });
  notes_ << "face " << FormatFixed(heading, 1) << '\n';
}

bool InputRouter::Handle(const SDL_Event& e, const WindowLayout& layout) {
  // Stored for each event, because ToScreen and the pinch centre use it; ReleaseAll relies on the
  // last one.
  view_ = layout.view;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!view_.Contains(e.button.x, e.button.y)) return false;
      if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_ && !pinchDown_) FingerDown(e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_RIGHT && !fingerDown_ && !pinchDown_) PinchDown(e.button.x, e.button.y);
      // A press inside the view counts as used even when its button is ignored, as during another
      // touch.
      return true;
    case SDL_MOUSEMOTION:
      // Not tested against the view: a drag that leaves it goes on, held at the edge by ToScreen.
      if (fingerDown_) FingerMove(e.motion.x, e.motion.y);
      else if (pinchDown_) PinchMove(e.motion.x, e.motion.y, false);
      return fingerDown_ || pinchDown_;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) FingerUp(e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_RIGHT && pinchDown_) PinchMove(e.button.x, e.button.y, true);
      else return false;
      return true;
    case SDL_MOUSEWHEEL:
      // Wheel up turns left, as a knob under the thumb would.
      Wheel(-e.wheel.preciseY);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      return !KeyName(e.key.keysym.sym).empty();
    default:
      return false;
  }
}

// Lifts the fingers at the mouse's present position. Each lift clears its flag or name, so a
// second call sends nothing more.
void InputRouter::ReleaseAll() {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (fingerDown_) FingerUp(x, y);
  if (pinchDown_) PinchMove(x, y, true);
  scenario_.module().Run([&] {
    for (std::string& name : held_)
      if (!name.empty()) Keyboard::Current().KeyUp(name), name.clear();
  });
}

}  // namespace lotus::preview

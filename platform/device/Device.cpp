/*
 * Holds the screen and orientation state of the one Device that the current engine keeps as a
 * service, and turns both orientation enums into text and back. Each enum has one name table that
 * serves both directions, so a name written by ToString parses back to the same value.
 */
#include "platform/device/Device.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {

namespace {
struct DeviceName {
  DeviceOrientation value;
  const char* name;
};
constexpr DeviceName kDeviceNames[] = {
    {DeviceOrientation::Unknown, "Unknown"},
    {DeviceOrientation::Portrait, "Portrait"},
    {DeviceOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {DeviceOrientation::LandscapeLeft, "LandscapeLeft"},
    {DeviceOrientation::LandscapeRight, "LandscapeRight"},
    {DeviceOrientation::FaceUp, "FaceUp"},
    {DeviceOrientation::FaceDown, "FaceDown"},
};
struct ScreenName {
  ScreenOrientation value;
  const char* name;
};
constexpr ScreenName kScreenNames[] = {
    {ScreenOrientation::Portrait, "Portrait"},
    {ScreenOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {ScreenOrientation::LandscapeLeft, "LandscapeLeft"},
    {ScreenOrientation::LandscapeRight, "LandscapeRight"},
    {ScreenOrientation::AutoRotation, "AutoRotation"},
};
}  // namespace

// A value outside the table, such as a number cast to the enum, reads as "Unknown" rather than
// null.
const char* ToString(DeviceOrientation orientation) {
  for (const auto& n : kDeviceNames)
    if (n.value == orientation) return n.name;
  return "Unknown";
}

const char* ToString(ScreenOrientation orientation) {
  for (const auto& n : kScreenNames)
    if (n.value == orientation) return n.name;
  return "Portrait";
}

// The match is exact, case included. On false `out` keeps what it held, so a caller can preset a
// default.
bool ParseDeviceOrientation(const std::string& name, DeviceOrientation& out) {
  for (const auto& n : kDeviceNames)
    if (name == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

bool ParseScreenOrientation(const std::string& name, ScreenOrientation& out) {
  for (const auto& n : kScreenNames)
    if (name == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

Device& Device::Current() { return Engine::Current().Service<Device>(); }

// Both sides are checked before either is stored, so a refused call never leaves a half-changed
// size.
void Device::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning(Cat("screen size ", width, " x ", height, " refused; it stays ", screenWidth_, " x ", screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void Device::SetScreenOrientation(ScreenOrientation orientation) {
  screenOrientation_ = orientation;
  const bool portrait =
      orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
  const bool landscape =
      orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
  // Locking 1080 x 1920 to LandscapeLeft gives 1920 x 1080, and locking it again changes nothing.
  // A square screen and AutoRotation match neither case and keep their size.
  if ((portrait && screenWidth_ > screenHeight_) || (landscape && screenHeight_ > screenWidth_))
    std::swap(screenWidth_, screenHeight_);
}

}  // namespace lotus

#pragma once
// What the phone reports about itself: screen, orientation, model. Filled by the virtual device of the
// scenario runner or by the host through the C interface; read by components. One per run.
#include <string>

namespace lotus {

// How the device is held, as its sensors tell (0 when they cannot tell).
enum class DeviceOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

// How the app lays its screen out; set by the host ("SetOrientation").
enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

const char* ToString(DeviceOrientation orientation);
const char* ToString(ScreenOrientation orientation);
bool ParseDeviceOrientation(const std::string& name, DeviceOrientation& out);
bool ParseScreenOrientation(const std::string& name, ScreenOrientation& out);

class Device {
 public:
  static Device& Current();

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Sizes below 1 pixel are refused (kept as they were), with a log line.
  void SetScreenSize(int width, int height);

  ScreenOrientation screenOrientation() const { return screenOrientation_; }
  // A fixed orientation also turns the screen: portrait ones make it taller than wide, landscape
  // ones wider than tall, as a phone does when the app locks its orientation.
  void SetScreenOrientation(ScreenOrientation orientation);

  DeviceOrientation orientation() const { return orientation_; }
  void SetOrientation(DeviceOrientation orientation) { orientation_ = orientation; }

  const std::string& model() const { return model_; }
  void SetModel(std::string model) { model_ = std::move(model); }

 private:
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  ScreenOrientation screenOrientation_ = ScreenOrientation::Portrait;
  DeviceOrientation orientation_ = DeviceOrientation::Portrait;
  std::string model_ = "Lotus Virtual Phone";
};

}  // namespace lotus

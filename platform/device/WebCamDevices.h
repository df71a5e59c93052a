#pragma once
// The phone's cameras as the webcam feed sees them: which cameras there are, the picture they see now
// and how the phone says that picture is turned. One per engine; fed by the virtual device or by the
// host. Every camera sees the same picture here: a phone shows one camera at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Picture.h"

namespace lotus {

class Engine;

struct WebCamDevice {
  std::string name;
  bool isFrontFacing = false;
};

// "back,front" (any order and count, blanks allowed around the words) names cameras "Camera 0",
// "Camera 1", ... as a phone does, facing as the words say; "none" or an empty text is no camera.
// Any other word gives nullopt.
std::optional<std::vector<WebCamDevice>> ParseWebCamList(const std::string& text);

class WebCamDevices {
 public:
  static WebCamDevices& Current();

  // Belongs to the engine that is current while it is made; counts its input steps, which is when
  // cameras deliver frames.
  WebCamDevices();
  WebCamDevices(const WebCamDevices&) = delete;
  WebCamDevices& operator=(const WebCamDevices&) = delete;

  const std::vector<WebCamDevice>& devices() const { return devices_; }
  const WebCamDevice* Find(const std::string& name) const;

  // The picture the cameras see; none (null, or an empty picture) means they deliver no frames.
  const std::shared_ptr<const Picture>& frame() const { return frame_; }
  // Degrees clockwise the picture must turn to stand upright, as the phone reports it (0, 90, 180, 270
  // on real phones; any value is passed on).
  int videoRotationAngle() const { return rotation_; }
  std::uint64_t inputSteps() const { return inputSteps_; }

  // ---- what feeders use
  void SetDevices(std::vector<WebCamDevice> devices) { devices_ = std::move(devices); }
  void SetFrame(std::shared_ptr<const Picture> frame);
  void SetVideoRotationAngle(int degrees) { rotation_ = degrees; }
  // Degrees across and up the upright picture, as the host reports its camera; 0 until it does.
  void SetFieldOfView(float horizontalDegrees, float verticalDegrees) {
    horizontalFov_ = horizontalDegrees;
    verticalFov_ = verticalDegrees;
  }
  float horizontalFieldOfView() const { return horizontalFov_; }
  float verticalFieldOfView() const { return verticalFov_; }

 private:
  std::vector<WebCamDevice> devices_;
  std::shared_ptr<const Picture> frame_;
  int rotation_ = 0;
  float horizontalFov_ = 0;
  float verticalFov_ = 0;
  std::uint64_t inputSteps_ = 0;
};

}  // namespace lotus

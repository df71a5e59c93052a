#pragma once
// The few scene components that host commands reach directly. The bridge finds each by type in the
// current scene and does nothing when the scene has none; the components themselves live in their own
// subsystems and implement these.
#include <optional>
#include <string>

namespace lotus {

// Photo capture: a screenshot for the host, with the watermark of the requested style.
class HostScreenshotTarget {
 public:
  virtual void RequestScreenshotForHost(int watermarkStyle) = 0;
 protected:
  ~HostScreenshotTarget() = default;
};

// The AR tour scene's manager: the card text, handed over at once.
class ARTourTextTarget {
 public:
  virtual void SetARTourText(const std::string& json) = 0;
 protected:
  ~ARTourTextTarget() = default;
};

// The quiz manager: AR on or off.
class QuizARTarget {
 public:
  virtual void AREnable(bool enable) = 0;
 protected:
  ~QuizARTarget() = default;
};

// The navigation debug panel's toggle: shown, hidden, or (nullopt) flipped.
class NaviDebugTarget {
 public:
  virtual void SetToggleVisible(std::optional<bool> visible) = 0;
 protected:
  ~NaviDebugTarget() = default;
};

// The scene's AR engine: switch between the back camera (AR) and the front camera.
class CameraFlipTarget {
 public:
  virtual void FlipCamera(bool isBackCam) = 0;
 protected:
  ~CameraFlipTarget() = default;
};

// The tracked object's placement, which mirrors itself for the front camera.
class FrontCameraTarget {
 public:
  virtual void SetFrontCamera(bool isFrontCamera) = 0;
 protected:
  ~FrontCameraTarget() = default;
};

}  // namespace lotus

#pragma once
// The phone's AR framework as the module's components see it: how far the session has got, the camera
// pose in the session's own frame, and the printed picture it tracks. One per engine; a feeder (the
// virtual device, or the host on a real phone) says what the framework can do and delivers poses.
//
// The state moves one step per Phase::Input, so every component sees the same state for a whole frame:
//   None → CheckingAvailability (once a session has been asked to run) → Unsupported, or Ready →
//   SessionInitializing (while a session runs) → SessionTracking (when the phone can track).
// A session that stops running goes back to Ready; one that runs again resumes in the same frame of
// reference. Only Reset (the session component going away) makes the next start a fresh session,
// whose frame begins where the phone is then.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/device/ARSessionState.h"

namespace lotus {

class Engine;

// What the phone's AR framework does when asked, as a scenario plays it: never answers (None), says
// the phone cannot do AR (Unsupported), starts sessions that never track (Ready), or tracks (Tracking).
enum class ARSupport { None, Unsupported, Ready, Tracking };

const char* ToString(ARSupport support);
// The lower-case words scenarios write: none, unsupported, ready, tracking.
bool ParseARSupport(const std::string& word, ARSupport& out);

// A position (metres) and rotation in the AR session's frame: its origin and its yaw 0 are where the
// phone was, and where it pointed, when the session started; y is up.
struct ARPose {
  Vector3 position;
  Quaternion rotation;
};

// A printed picture the framework recognises, with the pose of its centre; the picture lies in the
// pose's x-z plane, facing along its y axis.
struct ARTrackedPicture {
  std::string name;
  ARPose pose;
};

class ARService {
 public:
  static ARService& Current();

  // Belongs to the engine that is current while it is made and steps at its Phase::Input.
  ARService();
  ARService(const ARService&) = delete;
  ARService& operator=(const ARService&) = delete;

  ARSessionState state() const { return state_; }

  // ---- what the session component uses
  void SetSessionRunning(bool running) { running_ = running; }
  bool sessionRunning() const { return running_; }
  void Reset();
  // Counts fresh session starts, so a feeder knows when to lay a new frame of reference.
  std::uint64_t sessionNumber() const { return sessionNumber_; }
  // The camera pose, while the session tracks and a pose has been delivered for this session.
  std::optional<ARPose> cameraPose() const;
  // The picture in view, while the session tracks.
  std::optional<ARTrackedPicture> trackedPicture() const;

  // ---- what feeders use
  ARSupport support() const { return support_; }
  void SetSupport(ARSupport support) { support_ = support; }
  // A pose with a coordinate that is not finite, or a rotation that cannot be normalised, is refused
  // with a log line.
  void SetCameraPose(const ARPose& pose);
  void SetTrackedPicture(std::optional<ARTrackedPicture> picture);
  // The framework's projection of its camera (column-major, OpenGL clip space), as a host reports it
  // with each frame; all zero when it has none.
  void SetProjection(const std::array<float, 16>& projection) { projection_ = projection; }
  const std::array<float, 16>& projection() const { return projection_; }
  // Advances the state once per frame; later calls in the same frame do nothing, so a feeder may call
  // it before it reads the state, whatever order the input handlers run in.
  void Step();

 private:
  ARSessionState Next() const;

  Engine* engine_ = nullptr;
  ARSupport support_ = ARSupport::None;
  ARSessionState state_ = ARSessionState::None;
  bool running_ = false;
  bool checkAsked_ = false;
  bool fresh_ = true;
  std::uint64_t sessionNumber_ = 0;
  std::uint64_t lastStepFrame_ = UINT64_MAX;
  std::optional<ARPose> pose_;
  std::optional<ARTrackedPicture> picture_;
  std::array<float, 16> projection_{};
};

}  // namespace lotus

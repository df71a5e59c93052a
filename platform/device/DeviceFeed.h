#pragma once
// What a phone senses, in the units and axes a host receives it (those of the C interface): each
// reading is checked on the caller's thread against the feed's own record of what it was told before,
// and comes back as the change it makes to the device layer, or as a refusal with one log line.
//
// A change runs on the module's thread with its engine current: the C interface queues it for the
// start of the next frame, the virtual device applies it at once in its input step. Camera frames are
// converted on the caller's thread and never queue: the feed keeps the newest one, which the engine
// takes at the start of its next frame (Phase::HostCalls).
//
// Safe from any thread. Checks that look at the record (timestamps, fingers down) are atomic with
// their update; a caller that must keep its own order across threads (the C interface's queue) runs
// the check and its enqueueing under one lock of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/device/ARService.h"
#include "platform/device/CameraImage.h"

namespace lotus {

class Engine;

enum class FeedError { None, InvalidArgument, OutOfOrder, State };

struct FeedChange {
  FeedError error = FeedError::None;
  std::function<void()> apply;  // empty for a refusal
  std::size_t bytes = 0;        // what it holds, for the queue's bound

  static FeedChange Refuse(FeedError error) { return {error, {}, 0}; }
  explicit operator bool() const { return error == FeedError::None; }
};

// The AR framework's axes (right-handed, y up, a camera looks along -z) and its own names.
struct HostPose {
  Vector3 position;
  Quaternion rotation;
};
enum class HostTracking { None = 0, Limited = 1, Tracking = 2 };

// Between the AR framework's right-handed axes and the engine's left-handed ones: z turns round, and
// so do the rotations about x and y. Each is the other's inverse.
ARPose EnginePose(const HostPose& pose);
HostPose HostPoseOf(const ARPose& pose);
struct HostTrackedImage {
  std::string name;
  HostPose pose;
  Vector2 sizeMetres;
  HostTracking tracking = HostTracking::None;
};
struct HostARFrame {
  HostTracking tracking = HostTracking::None;
  HostPose camera;
  float projection[16] = {};
  std::vector<HostTrackedImage> images;
  std::int64_t timestampNs = 0;
};

enum class HostARAvailability { Unknown = 0, Unsupported = 1, Supported = 2 };
enum class HostLocationState { Off = 0, Initialising = 1, Running = 2, Failed = 3, PermissionDenied = 4 };
enum class HostTouchPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };
enum class HostKey { Back = 1, VolumeUp = 2, VolumeDown = 3 };

// The C interface's key codes: the phone's keys (HostKey), and an attached keyboard's, its letters,
// digits and the few control keys by their ASCII codes (either case for a letter) and the arrows,
// shifts and controls from 256 on. The name is the engine's Keyboard name; null for no key.
const char* KeyNameOfCode(int code);
// The code of a Keyboard name (any case), or -1 for a name that is no key.
int KeyCodeOf(std::string_view keyName);

class DeviceFeed {
 public:
  static constexpr int kMaxTouches = 5;
  static constexpr int kMaxDevices = 16;
  static constexpr int kMaxTrackedImages = 16;
  static constexpr int kMinSampleRate = 8000;
  static constexpr int kMaxSampleRate = 192000;

  static DeviceFeed& Current();

  // Belongs to the engine that is current while it is made, and installs the newest camera frame at
  // the start of each of its frames.
  DeviceFeed();
  ~DeviceFeed();
  DeviceFeed(const DeviceFeed&) = delete;
  DeviceFeed& operator=(const DeviceFeed&) = delete;

  // The printed pictures the AR framework may report; another name refuses its AR frame.
  void SetReferenceImages(std::vector<std::string> names);
  std::vector<std::string> referenceImages() const;

  // Camera frames: false (with a log line) for an image CheckCameraImage refuses or a timestamp that
  // goes back (then `error` says which).
  FeedError PushCamera(const CameraImage& image, std::int64_t timestampNs);
  // Pixel memory the feed holds itself: the newest frame not yet taken, the pictures kept for the
  // next frames to convert into and the conversion's scratch.
  std::size_t keptPictureBytes() const;
  FeedChange Cameras(std::span<const int> facings);
  FeedChange CameraFieldOfView(float horizontalDegrees, float verticalDegrees);

  FeedChange ARAvailability(int availability);
  FeedChange ARFrame(const HostARFrame& frame);

  FeedChange LocationState(int state);
  FeedChange LocationFix(double latitude, double longitude, double altitude, float horizontalAccuracy,
                         float verticalAccuracy, double timeSeconds);

  FeedChange Compass(float trueHeading, float magneticHeading, float accuracy, std::int64_t timestampNs);
  FeedChange Gyroscope(const Quaternion& attitude, const Vector3& rate, std::int64_t timestampNs);
  FeedChange Accelerometer(const Vector3& g, std::int64_t timestampNs);

  FeedChange Touch(int fingerId, int phase, float x, float y, std::int64_t timestampNs);
  FeedChange Key(int key, bool down, std::int64_t timestampNs);

  FeedChange Microphones(std::vector<std::string> names);
  FeedChange MicrophoneSamples(std::vector<float> samples, int sampleRate, std::int64_t timestampNs);

  FeedChange Focus(bool focused);
  FeedChange Paused(bool paused);

  // Installs the newest camera frame, if one came since the last call (the engine's HostCalls phase).
  void TakeCameraFrame();

 private:
  enum Stream { kCamera, kAR, kCompass, kGyroscope, kAccelerometer, kTouch, kKey, kMicrophone, kStreamCount };
  // Under mutex_: refuses (with a log line naming `what`) a timestamp before the stream's last.
  bool InOrder(Stream stream, std::int64_t timestampNs, const char* what);
  bool KnownImage(const std::string& name) const;
  FeedChange FocusChange();  // under mutex_

  Engine* engine_ = nullptr;
  int handler_ = 0;
  mutable std::mutex mutex_;
  std::int64_t last_[kStreamCount];
  double lastFixTime_ = -1e300;
  std::vector<int> fingersDown_;
  std::vector<std::string> referenceImages_;
  bool focused_ = true;
  bool paused_ = false;
  bool hasFocus_ = true;

  // Pictures the engine has let go of, for the next frames to convert into: a stream of frames
  // allocates two or three pictures, not one each. Shared with the engine's copies, whose deleter
  // gives them back, so it lives as long as the last of them. Only pictures of the stream's current
  // size are kept: one of an earlier, larger size would hold its memory for good.
  struct PicturePool {
    std::mutex mutex;
    std::vector<std::unique_ptr<Picture>> free;
    std::size_t framePixels = 0;
    std::unique_ptr<Picture> Take(std::size_t pixels);
    void Give(std::unique_ptr<Picture> picture);
    void Clear();
  };
  // Engine frames without a camera frame after which the pool lets its pictures go: a camera gives
  // a frame every two or three engine frames while it runs.
  static constexpr int kFramesBeforeCameraIdle = 30;
  int framesWithoutCamera_ = 0;  // the engine's thread only

  mutable std::mutex cameraMutex_;  // a frame's check, conversion and store; before mutex_
  CameraScratch scratch_;          // under cameraMutex_
  std::size_t scratchPixels_ = 0;  // the frame size it was last used for; under cameraMutex_
  std::shared_ptr<PicturePool> pool_ = std::make_shared<PicturePool>();
  std::unique_ptr<Picture> newest_;  // under mutex_
};

}  // namespace lotus

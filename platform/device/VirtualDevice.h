#pragma once
// The visitor as the scenario runner plays them: one true position, heading and tilt, from which every
// sensor is derived at each Phase::Input. A service like the sensors it feeds; on a real phone there is
// none and the host feeds the sensors itself.
//
// Each input step, in this order:
//   walking advances by the scene time since the last step;
//   the location service, while Running, gets a fix at once when it has just started running or the
//   visitor was moved by At, then once per second of scene time (on a fixed one-second grid, so frame
//   times do not make it drift);
//   the compass gets the heading, the gyroscope the attitude of the view (AttitudeFromCameraRotation)
//   and the rotation since the last step, the accelerometer the gravity of that attitude;
//   while an AR session runs, it gets the camera pose in its own frame (ARService.h): the origin and
//   yaw 0 are where the visitor stood and faced when the session started, positions are metres
//   (x to the right of that first facing, y up, z along it), and the compass plays no part;
//   while the microphone records, it gets the samples of the time since the last step.
// Noise (off by default) is drawn from the engine's seeded Random, so a run repeats for a seed.
//
// The fixes, the sensors and the AR framework's frames go through the DeviceFeed as a host's do, in a
// host's units and axes (timestamps are the scene time in nanoseconds), so a scenario runs the checks
// and conversions a phone's readings meet; they apply at once, in this input step. So do the keys and
// the runner's camera picture (DeliverCameraPictureFile: an RGBA frame with its rotation, turned
// upright by the feed). SetCameraPicture and SetCameraRotation set the cameras' picture and angle
// directly, for tests of the scenes that turn a raw feed themselves. The location service's switch and
// state are a host's location states too; only the time a start takes to settle (SECONDS) is the
// virtual phone's own, as a host reports each state when it comes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/device/ARService.h"
#include "platform/device/LocationService.h"
#include "platform/device/WebCamDevices.h"
#include "platform/media/Picture.h"

namespace lotus {

class Engine;
class Compass;
class Gyroscope;
class Accelerometer;
class Microphone;
class WavStream;
class DeviceFeed;
struct FeedChange;

// How the phone's location service behaves, as a scenario sets it. It takes effect at once: Off is the
// visitor's switch (a started service stops, and a start leaves it stopped); the others switch location
// on, and a started service replays the startup from now. Initialising never leaves Initializing;
// Running and Failed initialise for the given seconds first.
enum class VirtualLocation { Off, Initialising, Running, Failed };

const char* ToString(VirtualLocation location);
// Lower-case names as scenarios write them: off, initialising (or initializing), running, failed.
bool ParseVirtualLocation(const std::string& name, VirtualLocation& out);

class VirtualDevice {
 public:
  static constexpr double kWalkingSpeedMetresPerSecond = 1.4;
  static constexpr double kFixIntervalSeconds = 1.0;
  // Fix timestamps are this plus the scene time, so they read like a phone's clock (2024-01-01 UTC)
  // and still repeat from run to run.
  static constexpr double kClockEpochSeconds = 1704067200.0;
  // The accuracy a fix reports when noise does not make it worse.
  static constexpr float kFixAccuracyMetres = 5.0f;
  // How far ahead of the camera a tracked picture comes into view.
  static constexpr float kTrackedPictureDistanceMetres = 0.4f;
  // The printed picture's side, as the AR framework reports it with the picture's pose.
  static constexpr float kTrackedPictureSizeMetres = 0.21f;
  static constexpr float kMicrophoneToneHz = 440.0f;
  static constexpr float kMaxMicrophoneToneHz = 20000.0f;

  static VirtualDevice& Current();

  // Belongs to the engine that is current while it is made (Current() sees to that); the sensors it
  // feeds are made first, so they outlive it.
  VirtualDevice();
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  // ---- the truth. Refused with a log line, changing nothing: a position that is not finite or is
  // outside -90..90 / -180..180, a heading or roll that is not finite, a pitch outside -90..90, a speed
  // that is not positive and finite.
  // Teleports: stops walking; a running service gets a fix of the new place at the next step.
  void At(double latitude, double longitude, double altitudeMetres = 0);
  // Degrees clockwise from north, folded into [0, 360). Walking leaves the heading as it is.
  void Face(float headingDegrees);
  // Pitch: degrees above the horizon that the camera looks (-90 straight down, 90 straight up). Roll:
  // degrees the phone is turned clockwise as the visitor sees its screen. (0, 0) is upright portrait.
  void Tilt(float pitchDegrees, float rollDegrees);
  // A jolt: the next accelerometer reading has this much more acceleration (in g, along the phone's
  // axes) than gravity alone. Not finite: refused with a log line.
  void Shake(const Vector3& jolt);
  // Great-circle steps of speed x scene time towards the destination, ending exactly on it.
  void WalkTo(double latitude, double longitude, double speedMetresPerSecond = kWalkingSpeedMetresPerSecond);
  void StopWalking() { walking_ = false; }
  bool isWalking() const { return walking_; }

  void SetLocation(VirtualLocation location, double initialisingSeconds = 0);
  VirtualLocation location() const { return location_; }
  // Each fix is off by up to +-metres north and east; each compass reading by up to +-degrees.
  // Zero switches the noise off; negative or non-finite amounts are refused.
  void SetGpsNoise(double metres);
  void SetCompassNoise(float degrees);

  double latitude() const { return latitude_; }
  double longitude() const { return longitude_; }
  double altitude() const { return altitude_; }
  float heading() const { return heading_; }
  float pitch() const { return pitch_; }
  float roll() const { return roll_; }
  // The camera rotation of the view the visitor holds, in the engine's axes.
  Quaternion viewRotation() const;

  // ---- the phone's AR framework, cameras and microphone. The virtual phone starts with AR that
  // tracks, a back and a front camera that see nothing, and one silent microphone.
  void SetARSupport(ARSupport support);
  // The printed picture comes into view kTrackedPictureDistanceMetres ahead of the camera, facing it,
  // at the first step the session tracks, and stays there in the session's frame until hidden; showing
  // it again puts it ahead of the camera anew. An empty name hides it.
  void ShowTrackedPicture(std::string name);
  void HideTrackedPicture();
  void SetCameras(std::vector<WebCamDevice> cameras);
  // What every camera sees; null (or an empty picture) is nothing, and feeds give no frames.
  void SetCameraPicture(std::shared_ptr<const Picture> picture);
  // A PNG or JPEG file of at most kMaxCameraFileBytes; false, with a log line and the picture
  // unchanged, when it cannot be read, and then `why` (if given) says what is wrong in words.
  static constexpr std::size_t kMaxCameraFileBytes = std::size_t{64} << 20;
  bool SetCameraPictureFile(const std::string& path, std::string* why = nullptr);
  // As the phone reports it with each frame; passed on as it is.
  void SetCameraRotation(int degrees);
  // The camera as a host's: its picture (a PNG or JPEG file, as SetCameraPictureFile reads it) goes
  // through the device feed as an RGBA frame with the rotation it reports (0, 90, 180 or 270), which
  // turns it upright, and is installed at once, as the next frame's start would. A rotation set later
  // sends the picture again with it. False, with the feed's log line, for a frame the feed refuses.
  bool DeliverCameraPictureFile(const std::string& path, std::string* why = nullptr);
  bool SetCameraFrameRotation(int degrees);
  // The picture delivered last, sent again as the camera's next frame: a live camera gives a new
  // frame every frame even where it sees the same. False without one.
  bool DeliverCameraFrameAgain() { return delivered_ != nullptr && DeliverCameraPicture(); }
  // A key as a host presses it (KeyNameOfCode's names): through the device feed, for the next frame.
  void Key(std::string_view name, bool down);
  void SetMicrophones(std::vector<std::string> names);
  // A sine tone of that peak amplitude, 0 (silence) to 1; other values are refused with a log line.
  void SetMicrophoneLevel(float amplitude);
  // A sine tone of that frequency (above 0, at most kMaxMicrophoneToneHz) and peak amplitude (0 to 1),
  // in place of any file; refused with a log line, changing nothing, otherwise.
  bool SetMicrophoneTone(float frequencyHz, float amplitude);
  // A WAV file (WavStream.h) heard from now on in scene time, whether or not anything records, and
  // silence after its end; false, with a log line and the sound unchanged, when it cannot be read.
  bool SetMicrophoneFile(const std::string& path);
  float microphoneLevel() const { return micLevel_; }
  // The AR camera pose of the visitor now, in the frame of the current AR session.
  ARPose arCameraPose() const;

  // One input step; the engine calls it at Phase::Input.
  void Step();

 private:
  void Walk(double dt);
  void FeedLocation(double now);
  LocationInfo MakeFix(double now);
  void FeedSensors(double dt);
  void FeedAR();
  void FeedMicrophone(double dt);
  std::int64_t Nanoseconds(double now) const;
  static void Apply(FeedChange change);
  std::shared_ptr<const Picture> ReadCameraFile(const std::string& path, std::string* why) const;
  bool DeliverCameraPicture();

  Engine* engine_ = nullptr;
  LocationService* locationService_ = nullptr;
  Compass* compass_ = nullptr;
  Gyroscope* gyroscope_ = nullptr;
  Accelerometer* accelerometer_ = nullptr;
  ARService* ar_ = nullptr;
  WebCamDevices* webcams_ = nullptr;
  Microphone* microphone_ = nullptr;
  DeviceFeed* feed_ = nullptr;
  std::shared_ptr<const Picture> delivered_;  // the picture the host-like camera sends
  int frameRotation_ = 0;

  double latitude_ = 0;
  double longitude_ = 0;
  double altitude_ = 0;
  float heading_ = 0;
  float pitch_ = 0;
  float roll_ = 0;

  bool walking_ = false;
  double walkLatitude_ = 0;
  double walkLongitude_ = 0;
  double walkSpeed_ = kWalkingSpeedMetresPerSecond;

  VirtualLocation location_ = VirtualLocation::Running;
  double gpsNoise_ = 0;
  float compassNoise_ = 0;

  double lastStepTime_ = 0;
  bool wasRunning_ = false;
  bool moved_ = false;
  double nextFixAt_ = 0;
  bool hasLastAttitude_ = false;
  Quaternion lastAttitude_;
  Vector3 jolt_;

  std::uint64_t arSession_ = 0;
  double arOriginLatitude_ = 0;
  double arOriginLongitude_ = 0;
  double arOriginAltitude_ = 0;
  float arOriginHeading_ = 0;
  std::string pictureName_;
  bool picturePlaced_ = false;
  ARPose picturePose_;  // in the session's frame, once placed

  float micLevel_ = 0;
  float micToneHz_ = kMicrophoneToneHz;
  std::shared_ptr<WavStream> micFile_;  // shared so that the header needs no complete type
  bool micFileEndReported_ = false;
  double micDue_ = 0;  // samples owed to the recording, with the fraction carried to the next step
  std::uint64_t micSample_ = 0;
};

}  // namespace lotus

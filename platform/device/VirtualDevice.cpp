/*
 * Plays the part of a phone's hardware: setters change a simulated state (position, attitude,
 * location switch, cameras, microphone), and Step turns that state into sensor input once a frame
 * at Phase::Input. Location, compass, motion, key, camera and AR data go through DeviceFeed, which
 * may refuse a value; microphone samples go straight to the Microphone. Setters mostly store
 * values that the next step reads, while the location switch, camera and key calls act at once.
 * Bad arguments are logged and leave the earlier state in place.
 */
#include "platform/device/VirtualDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/WavStream.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/CameraAttitude.h"
#include "platform/device/Compass.h"
#include "platform/device/DeviceFeed.h"
#include "platform/device/Geo.h"
#include "platform/device/Gyroscope.h"
#include "platform/device/Microphone.h"
#include "platform/engine/Engine.h"
#include "platform/media/ImageCodec.h"

namespace lotus {
namespace {

// Engine time is a sum of frame times; a fix due at exactly t must not wait a frame for rounding.
constexpr double kTimeSlack = 1e-9;

bool ValidPosition(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
         longitude >= -180 && longitude <= 180;
}

// The body-frame angular velocity that turns `from` into `to` in dt seconds.
Vector3 RotationRate(const Quaternion& from, const Quaternion& to, double dt) {
  // Inverse(from) * to is the turn seen from the body's own axes; the other order would give it in
  // world axes.
  Quaternion d = Inverse(from) * to;
  // A quaternion and its negative are the same rotation. Taking the one with positive w picks the
  // shorter way round, so a small turn is not read as nearly a full one.
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  const double s = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
  // No turn leaves no axis to divide by, and no elapsed time leaves no rate; both give zero.
  if (s < 1e-9 || !(dt > 0)) return Vector3::Zero();
  // The angle is 2 * atan2(s, w), and dividing by s makes the vector part a unit axis. A quarter
  // turn in 0.5 s has s = w = 0.707, an angle of 1.571 and so a rate of 3.142 radians per second.
  const double perSecond = 2.0 * std::atan2(s, double(d.w)) / s / dt;
  return {static_cast<float>(d.x * perSecond), static_cast<float>(d.y * perSecond),
          static_cast<float>(d.z * perSecond)};
}

struct LocationName {
  VirtualLocation value;
  const char* name;
};
// Read in both directions. Two spellings parse to Initialising, and ToString gives the first
// match, so the order of those two rows decides which spelling is printed.
constexpr LocationName kLocationNames[] = {
    {VirtualLocation::Off, "off"},
    {VirtualLocation::Initialising, "initialising"},
    {VirtualLocation::Initialising, "initializing"},
    {VirtualLocation::Running, "running"},
    {VirtualLocation::Failed, "failed"},
};

}  // namespace

const char* ToString(VirtualLocation location) {
  for (const auto& n : kLocationNames)
    if (n.value == location) return n.name;
  return "running";
}

// The match is exact, including case; for an unknown name `out` is left as it was.
bool ParseVirtualLocation(const std::string& name, VirtualLocation& out) {
  for (const auto& n : kLocationNames)
    if (name == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

VirtualDevice& VirtualDevice::Current() { return Engine::Current().Service<VirtualDevice>(); }

VirtualDevice::VirtualDevice() : engine_(Engine::CurrentOrNull()) {
  if (engine_ == nullptr) {
    Log::Error("virtual device made with no engine running; it feeds nothing");
    return;
  }
  locationService_ = &engine_->Service<LocationService>();
  compass_ = &engine_->Service<Compass>();
  gyroscope_ = &engine_->Service<Gyroscope>();
  accelerometer_ = &engine_->Service<Accelerometer>();
  ar_ = &engine_->Service<ARService>();
  webcams_ = &engine_->Service<WebCamDevices>();
  microphone_ = &engine_->Service<Microphone>();
  feed_ = &engine_->Service<DeviceFeed>();
  ar_->SetSupport(ARSupport::Tracking);
  webcams_->SetDevices(*ParseWebCamList("back,front"));
  microphone_->SetDevices({"Built-in Microphone"});
  // Time that passed before the device was made must not count as the first step's dt.
  lastStepTime_ = engine_->time();
  engine_->AddPhaseHandler(Phase::Input, [this] { Step(); });
}

// A jump ends a walk in progress, and moved_ makes the next FeedLocation send a fix at once
// instead of waiting for the interval.
void VirtualDevice::At(double latitude, double longitude, double altitudeMetres) {
  if (!ValidPosition(latitude, longitude) || !std::isfinite(altitudeMetres)) {
    Log::Warning(Cat("virtual device: position ", latitude, ", ", longitude, " (", altitudeMetres,
                     " m) refused; it stays at ", latitude_, ", ", longitude_));
    return;
  }
  latitude_ = latitude;
  longitude_ = longitude;
  altitude_ = altitudeMetres;
  walking_ = false;
  moved_ = true;
}

void VirtualDevice::Face(float headingDegrees) {
  if (!std::isfinite(headingDegrees)) {
    Log::Warning(Cat("virtual device: heading ", headingDegrees, " refused; it stays ", heading_));
    return;
  }
  heading_ = NormalizeHeading(headingDegrees);
}

// The jolt lasts for one step: FeedSensors adds it to gravity and then clears it. A second shake
// before that step replaces the first.
void VirtualDevice::Shake(const Vector3& jolt) {
  if (!std::isfinite(jolt.x) || !std::isfinite(jolt.y) || !std::isfinite(jolt.z)) {
    Log::Warning("virtual device: a shake that is not a number is refused");
    return;
  }
  jolt_ = jolt;
}

void VirtualDevice::Tilt(float pitchDegrees, float rollDegrees) {
  if (!std::isfinite(pitchDegrees) || !std::isfinite(rollDegrees) || pitchDegrees < -90 || pitchDegrees > 90) {
    Log::Warning(Cat("virtual device: tilt (pitch ", pitchDegrees, ", roll ", rollDegrees,
                     ") refused; pitch must lie in -90..90"));
    return;
  }
  pitch_ = pitchDegrees;
  roll_ = rollDegrees;
}

// Only records the goal; Walk covers the distance step by step. The altitude stays as it is, and a
// new call replaces the old goal.
void VirtualDevice::WalkTo(double latitude, double longitude, double speedMetresPerSecond) {
  if (!ValidPosition(latitude, longitude) || !std::isfinite(speedMetresPerSecond) || speedMetresPerSecond <= 0) {
    Log::Warning(Cat("virtual device: walk to ", latitude, ", ", longitude, " at ", speedMetresPerSecond,
                     " m/s refused"));
    return;
  }
  walkLatitude_ = latitude;
  walkLongitude_ = longitude;
  walkSpeed_ = speedMetresPerSecond;
  walking_ = true;
}

void VirtualDevice::SetLocation(VirtualLocation location, double initialisingSeconds) {
  if (locationService_ == nullptr) return;
  if (!std::isfinite(initialisingSeconds) || initialisingSeconds < 0) {
    Log::Warning(Cat("location startup refused: initialising time ", initialisingSeconds,
                     " s must be finite and not negative"));
    return;
  }
  location_ = location;
  // The switch and the provider's state as a host reports them; the time a start takes to settle is
  // the virtual phone's own, which a host never states: it reports each state as it comes.
  const bool timed = initialisingSeconds > 0 && location != VirtualLocation::Off && location != VirtualLocation::Initialising;
  // The last matching test wins. Running with 3 seconds is fed as Initialising, and SetStartup
  // then holds the delay and the outcome; with 0 seconds Running is fed directly. Off and
  // Initialising ignore the delay.
  HostLocationState state = HostLocationState::Off;
  if (location == VirtualLocation::Running) state = HostLocationState::Running;
  if (location == VirtualLocation::Failed) state = HostLocationState::Failed;
  if (location == VirtualLocation::Initialising || timed) state = HostLocationState::Initialising;
  Apply(feed_->LocationState(static_cast<int>(state)));
  if (timed)
    locationService_->SetStartup({initialisingSeconds, location == VirtualLocation::Failed ? LocationOutcome::Fails
                                                                                           : LocationOutcome::Runs});
}

void VirtualDevice::SetGpsNoise(double metres) {
  if (!std::isfinite(metres) || metres < 0) {
    Log::Warning(Cat("virtual device: GPS noise ", metres, " m refused; it stays ", gpsNoise_, " m"));
    return;
  }
  gpsNoise_ = metres;
}

void VirtualDevice::SetCompassNoise(float degrees) {
  if (!std::isfinite(degrees) || degrees < 0 || degrees > 180) {
    Log::Warning(Cat("virtual device: compass noise ", degrees, " degrees refused; it stays ", compassNoise_));
    return;
  }
  compassNoise_ = degrees;
}

// The sensors and the AR camera both take their attitude from here, so a changed sign or order of
// angles changes them together.
Quaternion VirtualDevice::viewRotation() const { return Quaternion::Euler(-pitch_, heading_, -roll_); }

// Walk comes first so that the fix and the AR pose of this step both use the new position. A clock
// that has gone back counts as no time passed.
void VirtualDevice::Step() {
  if (engine_ == nullptr) return;
  const double now = engine_->time();
  const double dt = std::max(0.0, now - lastStepTime_);
  lastStepTime_ = now;
  Walk(dt);
  FeedLocation(now);
  FeedSensors(dt);
  FeedAR();
  FeedMicrophone(dt);
}

void VirtualDevice::Walk(double dt) {
  if (!walking_) return;
  const double remaining = HaversineMetres(latitude_, longitude_, walkLatitude_, walkLongitude_);
  const double step = walkSpeed_ * dt;
  // The last step lands exactly on the goal instead of overshooting it: with 0.1 m left and a step
  // of 0.15 m, the walk ends there.
  if (step >= remaining) {
    latitude_ = walkLatitude_;
    longitude_ = walkLongitude_;
    walking_ = false;
    return;
  }
  // Taken afresh at each step, since the bearing along a great circle changes on the way.
  const double bearing = BearingDegrees(latitude_, longitude_, walkLatitude_, walkLongitude_);
  const GeoPoint next = Destination(latitude_, longitude_, bearing, step);
  latitude_ = next.latitude;
  longitude_ = next.longitude;
}

void VirtualDevice::FeedLocation(double now) {
  // The service must advance before its status is read, so that a start which settles in this step
  // gets its first fix now.
  locationService_->Step(now);
  const bool running = locationService_->status() == LocationServiceStatus::Running;
  if (running) {
    auto push = [&](const LocationInfo& f) {
      Apply(feed_->LocationFix(f.latitude, f.longitude, f.altitude, f.horizontalAccuracy, f.verticalAccuracy, f.timestamp));
    };
    // The first fix after a start, and one after a jump, go out at once and restart the interval
    // from now.
    if (!wasRunning_ || moved_) {
      push(MakeFix(now));
      nextFixAt_ = now + kFixIntervalSeconds;
    } else if (now + kTimeSlack >= nextFixAt_) {
      // One fix is sent however late the frame is, and the due time then moves past now without
      // leaving its grid. With an interval of 1 s, a fix due at 5 and a frame at 7.5, the next is
      // due at 8.
      push(MakeFix(now));
      while (nextFixAt_ <= now + kTimeSlack) nextFixAt_ += kFixIntervalSeconds;
    }
  }
  wasRunning_ = running;
  // Cleared even when the service is not running: a later start sends a fix anyway.
  moved_ = false;
}

LocationInfo VirtualDevice::MakeFix(double now) {
  GeoPoint p{latitude_, longitude_};
  // Without noise no random numbers are drawn here, so turning it on shifts the engine's sequence
  // for later users. A negative distance means south or west.
  if (gpsNoise_ > 0) {
    const float n = static_cast<float>(gpsNoise_);
    const double north = engine_->random().Range(-n, n);
    const double east = engine_->random().Range(-n, n);
    p = Destination(p.latitude, p.longitude, 0, north);
    p = Destination(p.latitude, p.longitude, 90, east);
  }
  // Each axis can be off by the full noise, so the farthest corner is noise times the square root
  // of 2: 10 m of noise reports about 14.1 m, but never less than kFixAccuracyMetres.
  const float accuracy = std::max(kFixAccuracyMetres, static_cast<float>(gpsNoise_ * std::sqrt(2.0)));
  return {kClockEpochSeconds + now, p.latitude, p.longitude, altitude_, accuracy, accuracy};
}

std::int64_t VirtualDevice::Nanoseconds(double now) const { return std::llround(now * 1e9); }

// The feed's methods only return a change; nothing takes effect until it is applied here.
void VirtualDevice::Apply(FeedChange change) {
  if (change) change.apply();  // a refusal has said why
}

void VirtualDevice::FeedSensors(double dt) {
  const std::int64_t at = Nanoseconds(engine_->time());
  float heading = heading_;
  // The noise touches only the compass reading; heading_ and the attitude below stay exact.
  if (compassNoise_ > 0) heading += engine_->random().Range(-compassNoise_, compassNoise_);
  Apply(feed_->Compass(heading, heading, compassNoise_, at));

  const Quaternion attitude = AttitudeFromCameraRotation(viewRotation());
  // The first step has no earlier attitude to compare with, so it reports no rotation.
  const Vector3 rate = hasLastAttitude_ ? RotationRate(lastAttitude_, attitude, dt) : Vector3::Zero();
  Apply(feed_->Gyroscope(attitude, rate, at));
  lastAttitude_ = attitude;
  hasLastAttitude_ = true;
  Apply(feed_->Accelerometer(GravityFromAttitude(attitude) + jolt_, at));
  jolt_ = Vector3::Zero();
}

}  // namespace lotus

namespace lotus {

void VirtualDevice::SetARSupport(ARSupport support) {
  if (ar_ != nullptr) ar_->SetSupport(support);
}

// Only names the picture; FeedAR chooses its place once the session tracks. Showing the same name
// again therefore puts it in front of the camera anew.
void VirtualDevice::ShowTrackedPicture(std::string name) {
  if (name.empty()) {
    HideTrackedPicture();
    return;
  }
  pictureName_ = std::move(name);
  picturePlaced_ = false;
  if (ar_ != nullptr) ar_->SetTrackedPicture(std::nullopt);
}

void VirtualDevice::HideTrackedPicture() {
  pictureName_.clear();
  picturePlaced_ = false;
  if (ar_ != nullptr) ar_->SetTrackedPicture(std::nullopt);
}

void VirtualDevice::SetCameras(std::vector<WebCamDevice> cameras) {
  if (webcams_ != nullptr) webcams_->SetDevices(std::move(cameras));
}

// Sets the frame on the cameras directly, past the feed, so the frame rotation has no part in it.
void VirtualDevice::SetCameraPicture(std::shared_ptr<const Picture> picture) {
  delivered_.reset();  // a later rotation sends nothing again
  if (webcams_ != nullptr) webcams_->SetFrame(std::move(picture));
}

// Changes no device state, so callers can read first and replace the current picture only on
// success. `why` may be null.
std::shared_ptr<const Picture> VirtualDevice::ReadCameraFile(const std::string& path, std::string* why) const {
  std::string reason;
  const auto bytes = ReadFileBytes(path, kMaxCameraFileBytes, &reason);
  if (!bytes) {
    Log::Warning(Cat("virtual device: camera picture \"", path, "\" refused: ", reason, "; the cameras see what they saw"));
    if (why != nullptr) *why = reason;
    return nullptr;
  }
  auto picture = DecodeImage(*bytes, {}, path);
  if (!picture) {  // DecodeImage has logged the details
    if (why != nullptr) *why = "it is not a PNG or JPEG picture this module can decode";
    return nullptr;
  }
  return std::make_shared<const Picture>(std::move(*picture));
}

bool VirtualDevice::SetCameraPictureFile(const std::string& path, std::string* why) {
  auto picture = ReadCameraFile(path, why);
  if (picture == nullptr) return false;
  SetCameraPicture(std::move(picture));
  return true;
}

bool VirtualDevice::DeliverCameraPictureFile(const std::string& path, std::string* why) {
  auto picture = ReadCameraFile(path, why);
  if (picture == nullptr) return false;
  // DeliverCameraPicture reads delivered_, so the new picture has to be in place before the
  // attempt. A refusal puts the old one back, and a later rotation sends that again.
  std::shared_ptr<const Picture> before = std::move(delivered_);
  delivered_ = std::move(picture);
  if (DeliverCameraPicture()) return true;
  delivered_ = std::move(before);
  if (why != nullptr) *why = "the device feed refuses it as a camera frame";
  return false;
}

bool VirtualDevice::SetCameraFrameRotation(int degrees) {
  const int before = frameRotation_;
  // Stored before the delivery, which reads it, and restored if the feed refuses. With nothing
  // delivered yet, the value just waits for the next picture.
  frameRotation_ = degrees;
  if (delivered_ == nullptr || DeliverCameraPicture()) return true;
  frameRotation_ = before;
  return false;
}

bool VirtualDevice::DeliverCameraPicture() {
  if (feed_ == nullptr || delivered_ == nullptr) return false;
  const Picture& p = *delivered_;
  // A host's rows come top first; the picture keeps them bottom up.
  const std::size_t row = static_cast<std::size_t>(p.width) * sizeof(Color32);
  std::vector<std::uint8_t> rgba(row * static_cast<std::size_t>(p.height));
  // Row y goes to height - 1 - y: of three rows, 0 goes to 2, 1 stays and 2 goes to 0.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(rgba.data() + row * static_cast<std::size_t>(p.height - 1 - y),
                p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width), row);
  CameraImage image;
  image.pixels = CameraPixels::Rgba;
  image.width = p.width;
  image.height = p.height;
  // The image only points into rgba, which is gone when this method returns, so the buffer must
  // outlive the push.
  image.plane[0] = rgba.data();
  image.rowStride[0] = static_cast<int>(row);
  image.rotationDegrees = frameRotation_;
  if (feed_->PushCamera(image, Nanoseconds(engine_->time())) != FeedError::None) return false;
  feed_->TakeCameraFrame();
  return true;
}

void VirtualDevice::Key(std::string_view name, bool down) {
  if (feed_ != nullptr) Apply(feed_->Key(KeyCodeOf(name), down, Nanoseconds(engine_->time())));
}

void VirtualDevice::SetCameraRotation(int degrees) {
  if (webcams_ != nullptr) webcams_->SetVideoRotationAngle(degrees);
}

void VirtualDevice::SetMicrophones(std::vector<std::string> names) {
  if (microphone_ != nullptr) microphone_->SetDevices(std::move(names));
}

// Also drops a microphone file, so the sound goes back to the tone at the frequency last set.
void VirtualDevice::SetMicrophoneLevel(float amplitude) {
  if (!std::isfinite(amplitude) || amplitude < 0 || amplitude > 1) {
    Log::Warning(Cat("virtual device: microphone level ", amplitude, " refused; it must lie in 0..1 and stays ", micLevel_));
    return;
  }
  micLevel_ = amplitude;
  micFile_.reset();
}

bool VirtualDevice::SetMicrophoneTone(float frequencyHz, float amplitude) {
  if (!std::isfinite(frequencyHz) || frequencyHz <= 0 || frequencyHz > kMaxMicrophoneToneHz) {
    Log::Warning(Cat("virtual device: a microphone tone of ", frequencyHz, " Hz refused; it must lie above 0 and at most ",
                     kMaxMicrophoneToneHz, " Hz"));
    return false;
  }
  // Checked here as well as in SetMicrophoneLevel, so that a refused amplitude leaves the old
  // frequency and file untouched.
  if (!std::isfinite(amplitude) || amplitude < 0 || amplitude > 1) {
    Log::Warning(Cat("virtual device: microphone level ", amplitude, " refused; it must lie in 0..1"));
    return false;
  }
  micToneHz_ = frequencyHz;
  SetMicrophoneLevel(amplitude);
  return true;
}

// A file that does not open leaves the present sound in place. Clearing the flag lets the end of
// the new file be logged once too.
bool VirtualDevice::SetMicrophoneFile(const std::string& path) {
  auto stream = WavStream::Open(path);
  if (stream == nullptr) return false;  // Open has said why
  micFile_ = std::move(stream);
  micFileEndReported_ = false;
  return true;
}

// Distance and bearing from the session's origin become metres with x to the east and z to the
// north: 10 m at bearing 90 gives x = 10, z = 0. Turning by the negative starting heading makes
// the direction faced at the start the session's forward. Pitch and roll at the start are not
// taken out.
ARPose VirtualDevice::arCameraPose() const {
  const double metres = HaversineMetres(arOriginLatitude_, arOriginLongitude_, latitude_, longitude_);
  const double bearing = BearingDegrees(arOriginLatitude_, arOriginLongitude_, latitude_, longitude_) * (kPi / 180.0);
  const Vector3 fromOrigin{static_cast<float>(metres * std::sin(bearing)),
                           static_cast<float>(altitude_ - arOriginAltitude_),
                           static_cast<float>(metres * std::cos(bearing))};
  const Quaternion intoSession = Quaternion::AngleAxis(-arOriginHeading_, Vector3::Up());
  return {intoSession * fromOrigin, (intoSession * viewRotation()).Normalized()};
}

void VirtualDevice::FeedAR() {
  ar_->Step();
  // A new session number means a new coordinate origin: the place and heading of this moment. A
  // picture placed in the old session's coordinates would be meaningless, so it is placed again.
  if (ar_->sessionNumber() != arSession_) {
    arSession_ = ar_->sessionNumber();
    arOriginLatitude_ = latitude_;
    arOriginLongitude_ = longitude_;
    arOriginAltitude_ = altitude_;
    arOriginHeading_ = heading_;
    picturePlaced_ = false;
  }
  if (arSession_ == 0 || !ar_->sessionRunning()) return;
  const ARPose camera = arCameraPose();
  // Placed once and then left alone, so the camera can move around it; it waits for tracking
  // before taking a pose.
  if (!pictureName_.empty() && !picturePlaced_ && ar_->state() == ARSessionState::SessionTracking) {
    const Vector3 ahead = camera.rotation * Vector3::Forward();
    const Vector3 up = camera.rotation * Vector3::Up();
    // The picture's face (its y axis) looks back at the camera, its top towards the top of the screen.
    picturePose_ = {camera.position + ahead * kTrackedPictureDistanceMetres, Quaternion::LookRotation(up, -ahead)};
    picturePlaced_ = true;
  }
  HostARFrame frame;
  frame.tracking = ar_->support() == ARSupport::Tracking ? HostTracking::Tracking : HostTracking::Limited;
  frame.camera = HostPoseOf(camera);
  frame.timestampNs = Nanoseconds(engine_->time());
  if (picturePlaced_)
    frame.images.push_back({pictureName_, HostPoseOf(picturePose_), {kTrackedPictureSizeMetres, kTrackedPictureSizeMetres},
                            HostTracking::Tracking});
  Apply(feed_->ARFrame(frame));
}

void VirtualDevice::FeedMicrophone(double dt) {
  const int frequency = microphone_->recordingFrequency();
  if (micFile_ != nullptr && micFile_->ended() && !micFileEndReported_) {
    Log::Info(Cat("virtual device: the microphone's file ", micFile_->name(), " has ended; silence from here on"));
    micFileEndReported_ = true;
  }
  // With no recording the file still moves on by dt, as live sound would, so a recording started
  // later hears it from that point. The leftover fraction of a sample is dropped.
  if (frequency == 0) {
    micDue_ = 0;
    if (micFile_ != nullptr) micFile_->Skip(dt);
    return;
  }
  // The fraction carries over so that no sound is lost to rounding. At 16000 Hz and 60 frames a
  // second, 266.67 samples are due each step: 266, 267 and 267 go out, 800 in three steps.
  micDue_ += dt * frequency;
  const auto count = static_cast<std::size_t>(micDue_);
  micDue_ -= static_cast<double>(count);
  std::vector<float> samples(count);
  if (micFile_ != nullptr) {
    micFile_->Render(samples, frequency);
  } else {
    // Above half the recording's rate the tone would alias into another one: the phone hears nothing.
    const bool audible = micToneHz_ < 0.5f * static_cast<float>(frequency);
    // The phase advance per sample: 440 Hz at 44100 Hz is about 0.0627 radians. micSample_ runs on
    // across steps, so the wave joins up from one feed to the next; it stands still while the tone
    // is inaudible.
    const double step = 2.0 * 3.14159265358979323846 * micToneHz_ / frequency;
    for (float& s : samples)
      s = audible ? static_cast<float>(micLevel_ * std::sin(step * static_cast<double>(micSample_++))) : 0.0f;
  }
  microphone_->Feed(samples);
}

}  // namespace lotus

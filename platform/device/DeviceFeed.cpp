/*
 * Checks what the host feeds in about the phone and turns it into work on the engine's services.
 * Most feeds judge their input at once, under mutex_ where they touch shared state, and return a
 * FeedChange whose closure does the work when it is run; a refusal is logged and carries an error
 * instead. Touch and focus state moves on when a change is made, so changes must run in the order
 * they were returned. Camera frames go another way: PushCamera converts them into newest_, and
 * TakeCameraFrame hands the latest to WebCamDevices in the HostCalls phase.
 */
#include "platform/device/DeviceFeed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/device/ARService.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/Compass.h"
#include "platform/device/Device.h"
#include "platform/device/Gyroscope.h"
#include "platform/device/Keyboard.h"
#include "platform/device/LocationService.h"
#include "platform/device/Microphone.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/WebCamDevices.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
// A rotation needs a length to be normalized by. The limit is on the squared length, so anything
// shorter than about 1e-6 is refused; a NaN part, or one so large that its square overflows, makes
// the sum non-finite and is refused too.
bool Usable(const Quaternion& q) {
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return std::isfinite(norm) && norm > 1e-12f;
}
bool Usable(const HostPose& p) { return Finite(p.position) && Usable(p.rotation); }
// An enum filled from a plain number can hold a value that none of its names has, so the range is
// checked here.
bool ValidTracking(HostTracking t) { return t == HostTracking::None || t == HostTracking::Limited || t == HostTracking::Tracking; }

FeedChange Refuse(FeedError error, const std::string& line) {
  Log::Warning(line);
  return FeedChange::Refuse(error);
}
FeedChange Invalid(const std::string& line) { return Refuse(FeedError::InvalidArgument, line); }

// `bytes` is the caller's estimate of what the closure keeps alive. The default stands for a small
// closure; feeds that carry sound, names or tracked images pass their own figure.
FeedChange Change(std::function<void()> apply, std::size_t bytes = 64) {
  return FeedChange{FeedError::None, std::move(apply), bytes};
}

struct KeyCode {
  int code;
  const char* name;
};
// Letters and digits are their ASCII codes; the back key reads as the engine's Escape, as on a phone.
constexpr KeyCode kNamedKeys[] = {
    {1, "Escape"},      {2, "VolumeUp"},     {3, "VolumeDown"},  {8, "Backspace"},   {9, "Tab"},
    {13, "Return"},     {27, "Escape"},      {32, "Space"},      {256, "UpArrow"},   {257, "DownArrow"},
    {258, "LeftArrow"}, {259, "RightArrow"}, {260, "LeftShift"}, {261, "RightShift"}, {262, "LeftControl"},
    {263, "RightControl"}};
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kDigits[] = "0123456789";

}  // namespace

// The pointer returned is to static storage and stays good for the whole run, which Key relies on
// when its closure keeps it. Null means that the code has no key.
const char* KeyNameOfCode(int code) {
  for (const KeyCode& k : kNamedKeys)
    if (k.code == code) return k.name;
  // Built once, on first use: letters at 0 to 25, digits from 26, so '7' is found at 26 + 7 = 33.
  static const std::array<std::string, 36> kCharacters = [] {
    std::array<std::string, 36> names;
    for (int i = 0; i < 26; ++i) names[static_cast<std::size_t>(i)] = std::string(1, kLetters[i]);
    for (int i = 0; i < 10; ++i) names[static_cast<std::size_t>(26 + i)] = std::string(1, kDigits[i]);
    return names;
  }();
  if (code >= 'A' && code <= 'Z') return kCharacters[static_cast<std::size_t>(code - 'A')].c_str();
  // Small letters share the capitals' names, so 'a' and 'A' are the same key.
  if (code >= 'a' && code <= 'z') return kCharacters[static_cast<std::size_t>(code - 'a')].c_str();
  if (code >= '0' && code <= '9') return kCharacters[static_cast<std::size_t>(26 + code - '0')].c_str();
  return nullptr;
}

// The reverse of KeyNameOfCode. It compares Keyboard's indices, not the text, so two names that
// Keyboard gives the same index find the same code. Letters come back as their capital codes, and
// -1 means that no code fits.
int KeyCodeOf(std::string_view keyName) {
  const int index = Keyboard::KeyIndex(keyName);
  // Without this return, an unknown name's negative index could equal that of a code whose name
  // Keyboard does not know either.
  if (index < 0) return -1;
  auto same = [&](int code) { return Keyboard::KeyIndex(KeyNameOfCode(code)) == index; };
  for (const KeyCode& k : kNamedKeys)
    if (k.code != 1 && same(k.code)) return k.code;  // Escape is a keyboard's before it is the back key
  // Runs through 'A' to 'Z', then '0' to '9'.
  for (int code : {'A', '0'})
    for (int c = code; c < code + (code == 'A' ? 26 : 10); ++c)
      if (same(c)) return c;
  return -1;
}

namespace {

// Linear interpolation to the recording's rate: the phone's microphone seldom runs at the rate a
// loudness window asks for.
std::vector<float> Resample(const std::vector<float>& in, int from, int to) {
  if (from == to || in.empty()) return in;
  // Rounded to the nearest count: 480 samples from 48000 to 16000 Hz become 160. A very short
  // block can round down to none, as one sample does at those rates.
  const std::size_t n = static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) * to / from));
  std::vector<float> out(n);
  // Input samples per output sample: 3 from 48000 to 16000 Hz, a third the other way.
  const double step = static_cast<double>(from) / to;
  for (std::size_t i = 0; i < n; ++i) {
    const double at = static_cast<double>(i) * step;
    // Going up in rate, the last positions lie past the final input sample. Clamping k and its
    // neighbour to that sample keeps the reads in range and holds its value to the end.
    const std::size_t k = std::min(static_cast<std::size_t>(at), in.size() - 1);
    const float next = in[std::min(k + 1, in.size() - 1)];
    const float t = static_cast<float>(at - static_cast<double>(k));
    out[i] = in[k] + (next - in[k]) * t;
  }
  return out;
}

}  // namespace

// The host's z axis points the opposite way to the engine's. Mirroring z turns (1, 2, -3) into (1,
// 2, 3) and reverses turns about x and y, while a turn about z keeps its sense. Normalized needs a
// rotation with a length, so poses must pass Usable first.
ARPose EnginePose(const HostPose& p) {
  return {Vector3{p.position.x, p.position.y, -p.position.z},
          Quaternion(-p.rotation.x, -p.rotation.y, p.rotation.z, p.rotation.w).Normalized()};
}

// The same mirror again, since doing it twice gives back the start. The rotation is passed on at
// the length it has.
HostPose HostPoseOf(const ARPose& p) {
  return {Vector3{p.position.x, p.position.y, -p.position.z},
          Quaternion(-p.rotation.x, -p.rotation.y, p.rotation.z, p.rotation.w)};
}

DeviceFeed& DeviceFeed::Current() { return Engine::Current().Service<DeviceFeed>(); }

// The feed can be made with no engine current; it then has no phase handler and nothing takes its
// camera frames.
DeviceFeed::DeviceFeed() : engine_(Engine::CurrentOrNull()), referenceImages_{"lotus"} {
  // The lowest value there is, so the first reading of each stream passes whatever clock the host
  // counts by.
  std::fill(std::begin(last_), std::end(last_), std::numeric_limits<std::int64_t>::min());
  if (engine_ != nullptr) handler_ = engine_->AddPhaseHandler(Phase::HostCalls, [this] { TakeCameraFrame(); });
}

DeviceFeed::~DeviceFeed() {
  // The handler holds `this`, so it must not outlive the feed.
  if (engine_ != nullptr) engine_->RemovePhaseHandler(handler_);
}

void DeviceFeed::SetReferenceImages(std::vector<std::string> names) {
  std::lock_guard lock(mutex_);
  referenceImages_ = std::move(names);
}

std::vector<std::string> DeviceFeed::referenceImages() const {
  std::lock_guard lock(mutex_);
  return referenceImages_;
}

// Each stream has its own clock, so a late compass reading does not hold back touches. Equal
// timestamps pass; only a step back is refused. The caller holds mutex_ and calls this after its
// other checks, because a pass moves the clock and a refused reading must not.
bool DeviceFeed::InOrder(Stream stream, std::int64_t timestampNs, const char* what) {
  if (timestampNs < last_[stream]) {
    Log::Warning(Cat(what, " refused: its timestamp ", timestampNs, " ns is before the last one, ", last_[stream], " ns"));
    return false;
  }
  last_[stream] = timestampNs;
  return true;
}

// Reads referenceImages_ without locking, so the caller must hold mutex_.
bool DeviceFeed::KnownImage(const std::string& name) const {
  return std::find(referenceImages_.begin(), referenceImages_.end(), name) != referenceImages_.end();
}

// ---- cameras

std::unique_ptr<Picture> DeviceFeed::PicturePool::Take(std::size_t pixels) {
  std::lock_guard lock(mutex);
  if (pixels != framePixels) {
    // Another frame size: the pictures kept for the old one would hold its memory and be resized.
    framePixels = pixels;
    free.clear();
  }
  // The pool has no picture to reuse, as at the start or while the engine still holds the earlier
  // ones. A reused picture still has its old pixels, which the conversion writes over.
  if (free.empty()) return std::make_unique<Picture>();
  std::unique_ptr<Picture> p = std::move(free.back());
  free.pop_back();
  return p;
}

void DeviceFeed::PicturePool::Clear() {
  std::lock_guard lock(mutex);
  framePixels = 0;  // what comes back from the engine later is let go too
  free.clear();
}

void DeviceFeed::PicturePool::Give(std::unique_ptr<Picture> picture) {
  std::lock_guard lock(mutex);
  // At most two are kept, and only of the current frame size. A picture that does not qualify is
  // freed when this call ends, so a size change also sheds the old pictures still on show as they
  // come back.
  if (free.size() < 2 && picture->pixels.size() == framePixels) free.push_back(std::move(picture));
}

// Callable from a thread other than the engine's. The locks are taken in the order cameraMutex_,
// then mutex_, and code that needs both must keep to it. The slow conversion runs under
// cameraMutex_ alone, so the sensor feeds and TakeCameraFrame do not wait for it.
FeedError DeviceFeed::PushCamera(const CameraImage& image, std::int64_t timestampNs) {
  if (const std::string problem = CheckCameraImage(image); !problem.empty()) {
    Log::Warning(Cat("camera frame refused: ", problem));
    return FeedError::InvalidArgument;
  }
  // One frame at a time from check to store, so the newest by timestamp is the one kept.
  std::lock_guard camera(cameraMutex_);
  {
    std::lock_guard lock(mutex_);
    // The timestamp counts as used from here on, before the conversion has begun.
    if (!InOrder(kCamera, timestampNs, "camera frame")) return FeedError::OutOfOrder;
  }
  std::unique_ptr<Picture> target;
  // Counted by pixels rather than sides, because the upright turn swaps the sides but not the
  // count: 640 x 480 and 480 x 640 share their buffers.
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (pixels != scratchPixels_) {  // another frame size: the scratch of the old one goes with it
    scratch_ = {};
    scratchPixels_ = pixels;
  }
  target = pool_->Take(pixels);
  ConvertCameraImage(image, *target, scratch_);
  std::unique_ptr<Picture> older;
  {
    std::lock_guard lock(mutex_);
    // The older frame is moved out under the lock and given back after it, so the pool's mutex is
    // never taken inside mutex_.
    older = std::move(newest_);
    newest_ = std::move(target);
  }
  if (older != nullptr) pool_->Give(std::move(older));  // never shown: a newer frame came first
  return FeedError::None;
}

// Adds up capacities, not sizes, as that is the memory really held. The three locks are taken one
// after another, so the sum is no single moment's picture while frames flow. Pictures the engine
// is showing are not counted.
std::size_t DeviceFeed::keptPictureBytes() const {
  std::size_t bytes = 0;
  {
    std::lock_guard camera(cameraMutex_);
    bytes += scratch_.y.capacity() + scratch_.u.capacity() + scratch_.v.capacity() +
             scratch_.rgba.capacity() * sizeof(Color32);
  }
  {
    std::lock_guard lock(pool_->mutex);
    for (const auto& p : pool_->free) bytes += p->pixels.capacity() * sizeof(Color32);
  }
  std::lock_guard lock(mutex_);
  if (newest_ != nullptr) bytes += newest_->pixels.capacity() * sizeof(Color32);
  return bytes;
}

// Runs in the engine's HostCalls phase and holds mutex_ only to move the pointer out. However many
// frames were pushed since the last phase, just the newest arrives.
void DeviceFeed::TakeCameraFrame() {
  std::unique_ptr<Picture> frame;
  {
    std::lock_guard lock(mutex_);
    frame = std::move(newest_);
  }
  if (frame == nullptr) {
    // The camera has stopped (or the host stopped feeding it): the pictures and the conversion's
    // scratch kept for its next frames would hold their memory for nothing.
    // Counting stops there: a module without a camera for months must not run the count over.
    if (framesWithoutCamera_ < kFramesBeforeCameraIdle && ++framesWithoutCamera_ == kFramesBeforeCameraIdle) {
      pool_->Clear();
      // A push that is still converting holds this mutex, so its scratch is not emptied while in
      // use.
      std::lock_guard camera(cameraMutex_);
      scratch_ = {};
      scratchPixels_ = 0;
    }
    return;
  }
  framesWithoutCamera_ = 0;
  // When the last holder lets go, the deleter returns the picture to the pool instead of freeing
  // it. The const_cast is allowed because the picture was made as a plain Picture and is const
  // only through this pointer.
  std::shared_ptr<const Picture> shown(frame.release(), [pool = pool_](const Picture* p) {
    pool->Give(std::unique_ptr<Picture>(const_cast<Picture*>(p)));
  });
  WebCamDevices& cams = WebCamDevices::Current();
  cams.SetFrame(std::move(shown));
  cams.SetVideoRotationAngle(0);  // turned upright already
}

// Names follow the list order: facings {0, 1} give "Camera 0" at the back and "Camera 1" at the
// front. One bad facing refuses the whole list.
FeedChange DeviceFeed::Cameras(std::span<const int> facings) {
  if (facings.size() > static_cast<std::size_t>(kMaxDevices))
    return Invalid(Cat("camera list refused: ", facings.size(), " cameras (at most ", kMaxDevices, ")"));
  std::vector<WebCamDevice> devices;
  for (int f : facings) {
    if (f != 0 && f != 1) return Invalid(Cat("camera list refused: facing ", f, " is neither back (0) nor front (1)"));
    devices.push_back({"Camera " + std::to_string(devices.size()), f == 1});
  }
  // The closure moves its list out when it runs, so it is good for one run.
  return Change([devices = std::move(devices)]() mutable { WebCamDevices::Current().SetDevices(std::move(devices)); });
}

FeedChange DeviceFeed::CameraFieldOfView(float horizontal, float vertical) {
  // Asked as "not inside the range" because every comparison with NaN is false; this form refuses
  // NaN along with 0 and 180.
  if (!(horizontal > 0 && horizontal < 180 && vertical > 0 && vertical < 180))
    return Invalid(Cat("camera field of view refused: ", horizontal, " x ", vertical, " degrees (each above 0, below 180)"));
  return Change([=] { WebCamDevices::Current().SetFieldOfView(horizontal, vertical); });
}

// ---- the AR framework

FeedChange DeviceFeed::ARAvailability(int availability) {
  if (availability < 0 || availability > 2)
    return Invalid(Cat("AR availability ", availability, " refused: unknown (0), unsupported (1) or supported (2)"));
  const auto a = static_cast<HostARAvailability>(availability);
  return Change([a] {
    ARService& ar = ARService::Current();
    if (a == HostARAvailability::Unknown) ar.SetSupport(ARSupport::None);
    else if (a == HostARAvailability::Unsupported) ar.SetSupport(ARSupport::Unsupported);
    else if (ar.support() == ARSupport::None || ar.support() == ARSupport::Unsupported) ar.SetSupport(ARSupport::Ready);
  });
}

// The whole frame is checked before anything is kept: one bad image refuses the camera pose with
// it. The camera pose must be usable even when the tracking state is None.
FeedChange DeviceFeed::ARFrame(const HostARFrame& frame) {
  if (!ValidTracking(frame.tracking)) return Invalid(Cat("AR frame refused: tracking state ", static_cast<int>(frame.tracking)));
  if (!Usable(frame.camera)) return Invalid("AR frame refused: the camera pose is not finite or its rotation has no length");
  for (float v : frame.projection)
    if (!Finite(v)) return Invalid("AR frame refused: the projection is not finite");
  if (frame.images.size() > static_cast<std::size_t>(kMaxTrackedImages))
    return Invalid(Cat("AR frame refused: ", frame.images.size(), " tracked images (at most ", kMaxTrackedImages, ")"));
  // Held from here on for both the reference names and the stream's last timestamp.
  std::lock_guard lock(mutex_);
  for (const HostTrackedImage& image : frame.images) {
    // An unknown name may hold any bytes, so it is sanitized for the log line. Past this check the
    // name is one of the library's own.
    if (!KnownImage(image.name))
      return Invalid(Cat("AR frame refused: the tracked image \"", SanitizeUtf8(image.name), "\" is not in the reference library"));
    if (!Usable(image.pose) || !ValidTracking(image.tracking) || !(image.sizeMetres.x > 0 && image.sizeMetres.y > 0) ||
        !Finite(image.sizeMetres.x) || !Finite(image.sizeMetres.y))
      return Invalid(Cat("AR frame refused: the tracked image \"", image.name, "\" has an unusable pose, size or state"));
  }
  // InOrder has written the log line itself, so this refusal adds none.
  if (!InOrder(kAR, frame.timestampNs, "AR frame")) return FeedChange::Refuse(FeedError::OutOfOrder);
  std::optional<ARTrackedPicture> picture;
  // The engine follows one picture: the first in the host's order that is in full tracking. With
  // none, `picture` stays empty and clears the one tracked before.
  for (const HostTrackedImage& image : frame.images)
    if (image.tracking == HostTracking::Tracking) {
      picture = ARTrackedPicture{image.name, EnginePose(image.pose)};
      break;
    }
  std::array<float, 16> projection;
  std::copy(std::begin(frame.projection), std::end(frame.projection), projection.begin());
  return Change([tracking = frame.tracking, camera = EnginePose(frame.camera), picture, projection] {
    ARService& ar = ARService::Current();
    // A frame moves the state only between Ready and Tracking; it cannot make AR supported on a
    // phone not reported so.
    if (ar.support() == ARSupport::Ready || ar.support() == ARSupport::Tracking)
      ar.SetSupport(tracking == HostTracking::Tracking ? ARSupport::Tracking : ARSupport::Ready);
    // While tracking is limited or lost, the camera keeps its last good pose.
    if (tracking == HostTracking::Tracking) ar.SetCameraPose(camera);
    ar.SetTrackedPicture(picture);
    ar.SetProjection(projection);
  }, 128 + frame.images.size() * 64);
}

// ---- location

FeedChange DeviceFeed::LocationState(int state) {
  if (state < 0 || state > 4) return Invalid(Cat("location state ", state, " refused: 0 to 4"));
  const auto s = static_cast<HostLocationState>(state);
  return Change([s] {
    LocationService& service = LocationService::Current();
    // Off and PermissionDenied both switch the service off for the user and leave its startup
    // outcome as it was. The other states allow it and choose how its start will end.
    const bool usable = s != HostLocationState::Off && s != HostLocationState::PermissionDenied;
    if (s == HostLocationState::PermissionDenied) Log::Warning("location: the app may not use the location service");
    service.SetEnabledByUser(usable);
    if (!usable) return;
    const LocationOutcome outcome = s == HostLocationState::Failed       ? LocationOutcome::Fails
                                    : s == HostLocationState::Initialising ? LocationOutcome::NeverSettles
                                                                           : LocationOutcome::Runs;
    service.SetStartup({0, outcome});
  });
}

FeedChange DeviceFeed::LocationFix(double latitude, double longitude, double altitude, float horizontalAccuracy,
                                   float verticalAccuracy, double timeSeconds) {
  if (!(std::isfinite(latitude) && latitude >= -90 && latitude <= 90 && std::isfinite(longitude) && longitude >= -180 &&
        longitude <= 180))
    return Invalid(Cat("location fix refused: (", latitude, ", ", longitude, ") is not a place on Earth"));
  // The accuracy tests are written as "not 0 or more" so that NaN fails them; infinity passes that
  // test and is caught by Finite.
  if (!std::isfinite(altitude) || !std::isfinite(timeSeconds) || !(horizontalAccuracy >= 0) ||
      !(verticalAccuracy >= 0) || !Finite(horizontalAccuracy) || !Finite(verticalAccuracy))
    return Invalid("location fix refused: its altitude, accuracies or time are not finite (accuracies 0 or more)");
  std::lock_guard lock(mutex_);
  // Fixes carry seconds as a double, so they have their own last time beside the nanosecond
  // streams. It moves on even for a fix that the closure later drops because the service is not
  // started.
  if (timeSeconds < lastFixTime_)
    return Refuse(FeedError::OutOfOrder, Cat("location fix refused: its time ", timeSeconds, " s is before the last fix's"));
  lastFixTime_ = timeSeconds;
  LocationInfo fix{timeSeconds, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
  return Change([fix] {
    LocationService& service = LocationService::Current();
    // A host passes on every fix the platform gives: one that comes while the service is not
    // started is the normal case and dropped without a line.
    const LocationServiceStatus status = service.status();
    if (status == LocationServiceStatus::Initializing || status == LocationServiceStatus::Running) service.PushFix(fix);
  });
}

// ---- sensors

FeedChange DeviceFeed::Compass(float trueHeading, float magneticHeading, float accuracy, std::int64_t timestampNs) {
  // The headings may lie outside [0, 360), as the setters fold them: -10 is accepted and stored as
  // 350. The accuracy is not folded, so a negative one is refused here.
  if (!Finite(trueHeading) || !Finite(magneticHeading) || !Finite(accuracy) || accuracy < 0)
    return Invalid(Cat("compass reading refused: ", trueHeading, ", ", magneticHeading, " +- ", accuracy, " degrees"));
  std::lock_guard lock(mutex_);
  if (!InOrder(kCompass, timestampNs, "compass reading")) return FeedChange::Refuse(FeedError::OutOfOrder);
  return Change([=] {
    // Inside this class the plain name means the member function Compass, so the type needs its
    // namespace. The same holds for Gyroscope and Accelerometer below.
    lotus::Compass& c = lotus::Compass::Current();
    c.SetTrueHeading(trueHeading);
    c.SetMagneticHeading(magneticHeading);
    c.SetHeadingAccuracy(accuracy);
  });
}

FeedChange DeviceFeed::Gyroscope(const Quaternion& attitude, const Vector3& rate, std::int64_t timestampNs) {
  if (!Usable(attitude) || !Finite(rate))
    return Invalid("gyroscope reading refused: its attitude is not finite or has no length, or its rate is not finite");
  std::lock_guard lock(mutex_);
  if (!InOrder(kGyroscope, timestampNs, "gyroscope reading")) return FeedChange::Refuse(FeedError::OutOfOrder);
  return Change([=] {
    lotus::Gyroscope& g = lotus::Gyroscope::Current();
    g.SetAttitude(attitude);
    g.SetRotationRate(rate);
  });
}

FeedChange DeviceFeed::Accelerometer(const Vector3& g, std::int64_t timestampNs) {
  if (!Finite(g)) return Invalid("accelerometer reading refused: it is not finite");
  std::lock_guard lock(mutex_);
  if (!InOrder(kAccelerometer, timestampNs, "accelerometer reading")) return FeedChange::Refuse(FeedError::OutOfOrder);
  return Change([g] { lotus::Accelerometer::Current().SetAcceleration(g); });
}

// ---- touches and keys

FeedChange DeviceFeed::Touch(int fingerId, int phase, float x, float y, std::int64_t timestampNs) {
  if (fingerId < 0 || phase < 0 || phase > 3 || !Finite(x) || !Finite(y))
    return Invalid(Cat("touch refused: finger ", fingerId, ", phase ", phase, " at (", x, ", ", y, ")"));
  const auto p = static_cast<HostTouchPhase>(phase);
  std::lock_guard lock(mutex_);
  // The iterator stays valid down to the erase because mutex_ is held and a push_back happens only
  // in the Down case, which does not erase.
  const auto down = std::find(fingersDown_.begin(), fingersDown_.end(), fingerId);
  if (p == HostTouchPhase::Down && down != fingersDown_.end())
    return Refuse(FeedError::State, Cat("touch refused: finger ", fingerId, " is already down"));
  if (p == HostTouchPhase::Down && fingersDown_.size() >= static_cast<std::size_t>(kMaxTouches))
    return Refuse(FeedError::State, Cat("touch refused: finger ", fingerId, " would be one more than ", kMaxTouches));
  if (p != HostTouchPhase::Down && down == fingersDown_.end())
    return Refuse(FeedError::State, Cat("touch refused: finger ", fingerId, " is not down"));
  if (!InOrder(kTouch, timestampNs, "touch")) return FeedChange::Refuse(FeedError::OutOfOrder);
  // Up and Cancel both free the finger's place, so the same id may go down again; Move leaves the
  // list alone.
  if (p == HostTouchPhase::Down) fingersDown_.push_back(fingerId);
  else if (p != HostTouchPhase::Move) fingersDown_.erase(down);
  return Change([=] {
    TouchScreen& screen = TouchScreen::Current();
    // The host counts from the top; the engine, like its textures, from the bottom.
    const float up = static_cast<float>(Device::Current().screenHeight()) - y;
    switch (p) {
      case HostTouchPhase::Down: screen.TouchDown(fingerId, x, up); break;
      case HostTouchPhase::Move: screen.TouchMove(fingerId, x, up); break;
      case HostTouchPhase::Up: screen.TouchUp(fingerId, x, up); break;
      case HostTouchPhase::Cancel: screen.TouchCancel(fingerId); break;
    }
  });
}

FeedChange DeviceFeed::Key(int key, bool down, std::int64_t timestampNs) {
  const char* name = KeyNameOfCode(key);
  if (name == nullptr)
    return Invalid(Cat("key ", key, " refused: the back (1) or volume (2, 3) keys, or a keyboard's (LOTUSAR_KEY_*)"));
  std::lock_guard lock(mutex_);
  if (!InOrder(kKey, timestampNs, "key")) return FeedChange::Refuse(FeedError::OutOfOrder);
  // Capturing the bare pointer is enough, as KeyNameOfCode returns static names.
  return Change([name, down] {
    if (down) Keyboard::Current().KeyDown(name);
    else Keyboard::Current().KeyUp(name);
  });
}

// ---- microphones

FeedChange DeviceFeed::Microphones(std::vector<std::string> names) {
  if (names.size() > static_cast<std::size_t>(kMaxDevices))
    return Invalid(Cat("microphone list refused: ", names.size(), " microphones (at most ", kMaxDevices, ")"));
  std::size_t bytes = 64;
  for (const std::string& n : names) {
    // A NUL is valid UTF-8 but would cut the name short wherever it is read as a C string, so it
    // is looked for separately.
    if (n.empty() || !IsValidUtf8(n) || n.find('\0') != std::string::npos)
      return Invalid(Cat("microphone list refused: the name \"", SanitizeUtf8(n), "\" is empty or not UTF-8"));
    // Names of 2 and 3 bytes make 64 + 5 = 69.
    bytes += n.size();
  }
  return Change([names = std::move(names)]() mutable { Microphone::Current().SetDevices(std::move(names)); }, bytes);
}

FeedChange DeviceFeed::MicrophoneSamples(std::vector<float> samples, int sampleRate, std::int64_t timestampNs) {
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
    return Invalid(Cat("microphone sound refused: ", sampleRate, " Hz (", kMinSampleRate, " to ", kMaxSampleRate, ")"));
  // One second at the given rate is the most that a single call may bring, which bounds the memory
  // each change holds. An empty block passes.
  if (samples.size() > static_cast<std::size_t>(sampleRate))
    return Invalid(Cat("microphone sound refused: ", samples.size(), " samples is more than a second at ", sampleRate, " Hz"));
  for (float s : samples)
    if (!Finite(s)) return Invalid("microphone sound refused: a sample is not finite");
  std::lock_guard lock(mutex_);
  if (!InOrder(kMicrophone, timestampNs, "microphone sound")) return FeedChange::Refuse(FeedError::OutOfOrder);
  // Counted before the move below empties the vector.
  const std::size_t bytes = samples.size() * sizeof(float);
  return Change([samples = std::move(samples), sampleRate] {
    Microphone& mic = Microphone::Current();
    // The rate is asked for when the closure runs, since a recording may start or stop after the
    // host delivered the sound. At 0 there is nothing to feed and the block is dropped.
    const int wanted = mic.recordingFrequency();
    if (wanted == 0) return;
    const std::vector<float> sound = Resample(samples, sampleRate, wanted);
    mic.Feed(sound);
  }, bytes);
}

// ---- the app's life

FeedChange DeviceFeed::Focus(bool focused) {
  std::lock_guard lock(mutex_);
  focused_ = focused;
  return FocusChange();
}

FeedChange DeviceFeed::Paused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  return FocusChange();
}

// Components hear of the focus only when it changes: a pause takes it, a resume gives back what the
// window had.
FeedChange DeviceFeed::FocusChange() {
  const bool has = focused_ && !paused_;
  // No change is still a success: the host gets a closure that does nothing, not an error.
  if (has == hasFocus_) return Change([] {});
  hasFocus_ = has;
  return Change([has] { Engine::Current().SetApplicationFocus(has); });
}

}  // namespace lotus

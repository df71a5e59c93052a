#pragma once
// The phone's location service as the module's components see it: the visitor's switch, the status of
// the service and the last fix. One per engine; a feeder (the virtual device, or the host on a real
// phone) reports the switch, how a start plays out, and the fixes.
//
// Status moves on only at Phase::Input (besides Start, Stop and the feeders' calls), so every component
// sees the same status for the whole frame: Start always goes through Initializing, and the earliest it
// can be Running is the next input step, where a feeder that watches the status delivers its first fix.
#include <cstdint>

namespace lotus {

class Engine;

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

const char* ToString(LocationServiceStatus status);

// A fix as the device reported it. Nothing here is checked: a faulty device may report latitudes
// outside -90..90, longitudes outside -180..180, or values that are not finite; readers check them.
struct LocationInfo {
  double timestamp = 0;  // seconds since 1970
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;
  float horizontalAccuracy = 0;  // metres
  float verticalAccuracy = 0;    // metres
};

// How a start of the service plays out once it is asked for: it initialises for `initialisingSeconds`
// of scene time and then runs, fails, or never settles.
enum class LocationOutcome { Runs, Fails, NeverSettles };
struct LocationStartup {
  double initialisingSeconds = 0;
  LocationOutcome outcome = LocationOutcome::Runs;
};

class LocationService {
 public:
  static constexpr float kDefaultAccuracyMetres = 10;
  static constexpr float kDefaultUpdateDistanceMetres = 10;

  static LocationService& Current();

  // Belongs to the engine that is current while it is made (Current() sees to that) and steps at its
  // Phase::Input.
  LocationService();
  LocationService(const LocationService&) = delete;
  LocationService& operator=(const LocationService&) = delete;

  // ---- what components use
  bool isEnabledByUser() const { return enabledByUser_; }
  LocationServiceStatus status() const { return status_; }
  // While the visitor has switched location off the service stays Stopped (with a log line). Starting
  // a service that is already initialising or running only takes the new settings. Negative or
  // non-finite settings refuse the start.
  void Start(float desiredAccuracyMetres = kDefaultAccuracyMetres,
             float updateDistanceMetres = kDefaultUpdateDistanceMetres);
  void Stop();
  // The latest fix; it stays after Stop, as on a phone. All zero before the first.
  const LocationInfo& lastData() const { return lastData_; }
  bool hasData() const { return fixCount_ > 0; }
  std::uint64_t fixCount() const { return fixCount_; }
  float desiredAccuracyMetres() const { return desiredAccuracy_; }
  float updateDistanceMetres() const { return updateDistance_; }

  // ---- what feeders use
  // Switching off stops a started service at once. The app's request for fixes outlives the switch,
  // as on a phone: switched on again, a service that was started (and not stopped since) comes back
  // by itself, initialising anew.
  void SetEnabledByUser(bool enabled);
  // Applies to the next start, and replays from now for a service already started, so that a scenario
  // can make a running service fail. A negative or non-finite time is refused (false).
  bool SetStartup(LocationStartup startup);
  const LocationStartup& startup() const { return startup_; }
  // Kept as reported while the service is initialising or running; refused (with a log line) while it
  // is stopped or failed, when a phone delivers nothing.
  void PushFix(const LocationInfo& fix);
  // Moves Initializing on once the startup time has passed. Idempotent for one time, so a feeder can
  // call it at Phase::Input before it looks at the status, whatever order the handlers run in.
  void Step(double now);

 private:
  double Now() const;
  void BeginStartup(double now);

  Engine* engine_ = nullptr;
  bool enabledByUser_ = true;
  bool resumeOnEnable_ = false;
  LocationServiceStatus status_ = LocationServiceStatus::Stopped;
  LocationStartup startup_;
  double startedAt_ = 0;
  float desiredAccuracy_ = kDefaultAccuracyMetres;
  float updateDistance_ = kDefaultUpdateDistanceMetres;
  LocationInfo lastData_;
  std::uint64_t fixCount_ = 0;
};

}  // namespace lotus

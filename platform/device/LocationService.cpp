/*
 * Runs the location service as a small state machine driven by engine time. Start, the visitor's
 * switch and SetStartup lead into BeginStartup, which notes the time; Step later compares the
 * clock with it and settles on Running or Failed. PushFix looks at the resulting status to decide
 * whether a fix is stored.
 */
#include "platform/device/LocationService.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

// Engine time is a sum of frame times; a startup of exactly 3 s must not wait a frame for rounding.
constexpr double kTimeSlack = 1e-9;

}  // namespace

const char* ToString(LocationServiceStatus status) {
  switch (status) {
    case LocationServiceStatus::Stopped: return "Stopped";
    case LocationServiceStatus::Initializing: return "Initializing";
    case LocationServiceStatus::Running: return "Running";
    case LocationServiceStatus::Failed: return "Failed";
  }
  return "Stopped";
}

LocationService& LocationService::Current() { return Engine::Current().Service<LocationService>(); }

LocationService::LocationService() : engine_(Engine::CurrentOrNull()) {
  if (engine_ != nullptr) engine_->AddPhaseHandler(Phase::Input, [this] { Step(engine_->time()); });
}

double LocationService::Now() const { return engine_ != nullptr ? engine_->time() : 0.0; }

void LocationService::Start(float desiredAccuracyMetres, float updateDistanceMetres) {
  if (!std::isfinite(desiredAccuracyMetres) || !std::isfinite(updateDistanceMetres) || desiredAccuracyMetres < 0 ||
      updateDistanceMetres < 0) {
    Log::Warning(Cat("location start refused: accuracy ", desiredAccuracyMetres, " m and update distance ",
                     updateDistanceMetres, " m must be finite and not negative"));
    return;
  }
  // A start asked for while the switch is off is not remembered: resumeOnEnable_ is not set here,
  // and the new settings are dropped too.
  if (!enabledByUser_) {
    Log::Info("location start ignored: the visitor has switched location off");
    return;
  }
  desiredAccuracy_ = desiredAccuracyMetres;
  updateDistance_ = updateDistanceMetres;
  // The settings are already stored above; returning here keeps a startup in progress from
  // beginning its wait again. A failed service does not return and starts afresh.
  if (status_ == LocationServiceStatus::Initializing || status_ == LocationServiceStatus::Running) return;
  BeginStartup(Now());
}

void LocationService::Stop() {
  status_ = LocationServiceStatus::Stopped;
  // Without this, a service stopped while the switch is off would come back when it is switched
  // on.
  resumeOnEnable_ = false;
}

void LocationService::SetEnabledByUser(bool enabled) {
  enabledByUser_ = enabled;
  if (!enabled) {
    // The old value is kept because a second switch-off finds the status already Stopped and would
    // otherwise forget the request. A failed service counts as started as well.
    resumeOnEnable_ = resumeOnEnable_ || status_ != LocationServiceStatus::Stopped;
    status_ = LocationServiceStatus::Stopped;
    return;
  }
  if (resumeOnEnable_ && status_ == LocationServiceStatus::Stopped) BeginStartup(Now());
  // The request is used up here, so a repeated switch-on cannot start the service again.
  resumeOnEnable_ = false;
}

bool LocationService::SetStartup(LocationStartup startup) {
  if (!std::isfinite(startup.initialisingSeconds) || startup.initialisingSeconds < 0) {
    Log::Warning(Cat("location startup refused: initialising time ", startup.initialisingSeconds,
                     " s must be finite and not negative"));
    return false;
  }
  startup_ = startup;
  if (status_ != LocationServiceStatus::Stopped) BeginStartup(Now());
  return true;
}

void LocationService::BeginStartup(double now) {
  status_ = LocationServiceStatus::Initializing;
  startedAt_ = now;
}

void LocationService::Step(double now) {
  if (status_ != LocationServiceStatus::Initializing || startup_.outcome == LocationOutcome::NeverSettles) return;
  // With an initialising time of 0 the first Step after the start passes, even at the same engine
  // time.
  if (now + kTimeSlack < startedAt_ + startup_.initialisingSeconds) return;
  status_ = startup_.outcome == LocationOutcome::Runs ? LocationServiceStatus::Running : LocationServiceStatus::Failed;
}

void LocationService::PushFix(const LocationInfo& fix) {
  // Fixes count during Initializing too, so hasData() can be true before the service runs.
  if (status_ != LocationServiceStatus::Initializing && status_ != LocationServiceStatus::Running) {
    Log::Warning(Cat("location fix refused: the service is ", ToString(status_)));
    return;
  }
  lastData_ = fix;
  ++fixCount_;
}

}  // namespace lotus

/*
 * Keeps lat and lon current from the device's location service or from a fake position.
 * RunStartSequence starts the service, waits for a valid fix and only then sets mIsStart, which
 * lets Refresh read the service. Refresh runs every frame and whenever faking is switched, and the
 * fake position takes precedence. DisableGPS clears mIsStart again.
 */
#include "navigation/GPSManager.h"

#include <cmath>

#include "bridge/HostEvents.h"
#include "platform/core/Log.h"

namespace lotus {

GPSManager* GPSManager::GetSingleton() {
  Ref<GPSManager>& singleton = Engine::Current().Service<Statics>().mSingleton;
  // The cached reference is tried first; the scene is searched only when it is empty, and a failed
  // search is not remembered, so a later call looks again.
  if (auto* existing = singleton.Get()) return existing;
  GPSManager* found = Engine::Current().FindObjectOfType<GPSManager>();
  if (found != nullptr) singleton = Ref<GPSManager>(found);
  return found;
}

void GPSManager::Start() {
  if (startWhenSceneOpen) EnableGPS();
}

void GPSManager::EnableGPS() {
  if (!mIsStart) StartSequence(RunStartSequence());
}

bool GPSManager::IsValidFix(const LocationInfo& fix) {
  // The limits themselves pass, so latitude 90 and longitude -180 are valid; NaN and infinities
  // are not.
  return std::isfinite(fix.latitude) && std::isfinite(fix.longitude) && fix.latitude >= -90 && fix.latitude <= 90 &&
         fix.longitude >= -180 && fix.longitude <= 180;
}

Sequence GPSManager::RunStartSequence() {
  LocationService& service = LocationService::Current();
  if (!service.isEnabledByUser()) {
    HostEvents::Send(HostEvent::OnLocationServiceRequire);
    co_return;
  }
  service.Start(1, 1);
  const int limit = 10;
  // The status is read before each wait, at about 0, 1, ... 9 s. After the tenth wait the sequence
  // ends with mIsStart still false, so EnableGPS can start another try.
  for (int counter = 1;; ++counter) {
    LocationServiceStatus status = service.status();
    if (status == LocationServiceStatus::Running) break;
    if (status == LocationServiceStatus::Failed) {
      HostEvents::Send(HostEvent::OnLocationServiceRequire);
      break;
    }
    co_await seconds(1);
    if (counter == limit) co_return;
  }
  // A fix outside the valid ranges is read again each frame until a good one comes.
  bool warned = false;
  while (!IsValidFix(service.lastData())) {
    if (!warned) {
      Log::Warning("location fix outside the valid ranges; waiting for a valid one");
      warned = true;
    }
    co_await next_frame();
  }
  mCurrentLocation = service.lastData();
  lat = mCurrentLocation.latitude;
  lon = mCurrentLocation.longitude;
  // Set last, once a valid position is stored, because Refresh starts reading the service as soon
  // as it is true.
  mIsStart = true;
}

void GPSManager::DisableGPS() {
  if (!mIsStart) return;
  LocationService::Current().Stop();
  mIsStart = false;
}

void GPSManager::OnDestroy() { DisableGPS(); }

void GPSManager::Refresh() {
  // Does not depend on mIsStart, so a fake position works without the location service.
  if (mIsFakeGPS) {
    lat = mFakeLat;
    lon = mFakeLon;
  } else if (mIsStart) {
    const LocationInfo& fix = LocationService::Current().lastData();
    // A faulty fix later on keeps the last good position instead of jumping off the map; one line
    // for each run of them, not one a frame.
    if (!IsValidFix(fix)) {
      if (!mBadFixReported)
        Log::Warning(Cat("location fix (", fix.latitude, ", ", fix.longitude,
                         ") is no place on Earth; the last good position is kept"));
      mBadFixReported = true;
      return;
    }
    mBadFixReported = false;
    mCurrentLocation = fix;
    lat = fix.latitude;
    lon = fix.longitude;
  }
}

void GPSManager::Update() { Refresh(); }

void GPSManager::FakeGPS(double _lat, double _lon) {
  mIsFakeGPS = true;
  mFakeLat = _lat;
  mFakeLon = _lon;
  Refresh();
}

void GPSManager::StopFakeGPS() {
  mIsFakeGPS = false;
  Refresh();
}

void GPSManager::UpdateFakeGPS(int type, double value) {
  // Types 0 and 1 set latitude and longitude, 2 and 3 add to them, others do nothing. The result
  // reaches lat and lon at the next Refresh, and only while faking is on.
  switch (type) {
    case 0: mFakeLat = value; break;
    case 1: mFakeLon = value; break;
    case 2: mFakeLat += value; break;
    case 3: mFakeLon += value; break;
    default: break;
  }
}

}  // namespace lotus

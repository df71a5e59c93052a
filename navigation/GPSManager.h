#pragma once
// The navigation scene's location source: starts the device's location service when the scene opens,
// waits a bounded time for the first fix, tells the host when the visitor must switch the service on,
// and keeps the current position in `lat` and `lon`. A fake mode replaces the device position.
#include "platform/device/LocationService.h"
#include "platform/engine/Engine.h"

namespace lotus {

class GPSManager : public Behaviour<GPSManager> {
 public:
  static GPSManager* GetSingleton();

  bool isStartGPS() const { return mIsStart; }
  void EnableGPS();
  void DisableGPS();
  void FakeGPS(double _lat, double _lon);
  void StopFakeGPS();
  void UpdateFakeGPS(int type, double value);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Scene data and state.
  bool startWhenSceneOpen = true;
  double lat = 0;  // the configured test location until the first fix
  double lon = 0;
  LocationInfo mCurrentLocation;
  bool mIsStart = false;
  bool mIsFakeGPS = false;
  bool mBadFixReported = false;
  double mFakeLat = 0;
  double mFakeLon = 0;

 private:
  struct Statics {
    Ref<GPSManager> mSingleton;
  };
  Sequence RunStartSequence();
  void Refresh();
  static bool IsValidFix(const LocationInfo& fix);
};

}  // namespace lotus

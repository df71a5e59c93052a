/*
 * Polls the device orientation on each Update and raises the shared event only when the verdict
 * differs from the stored one.
 */
#include "bridge/OrientationDetect.h"

#include "platform/device/Device.h"

namespace lotus {

namespace {
bool IsLandscape(DeviceOrientation o) {
  return o == DeviceOrientation::LandscapeLeft || o == DeviceOrientation::LandscapeRight;
}
bool IsUpright(DeviceOrientation o) {
  return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown;
}
}  // namespace

Event<OrientationDetect::Orientation>& OrientationDetect::onOrientationChange() {
  return Engine::Current().Service<Statics>().onOrientationChange;
}

void OrientationDetect::Awake() {
  // Sets the starting verdict without raising the event, so listeners that need it must read
  // currentOrientation. Anything but landscape, flat included, starts as upright.
  currentOrientation = IsLandscape(Device::Current().orientation()) ? Orientation::Landscape : Orientation::Portait;
}

void OrientationDetect::Update() {
  const DeviceOrientation held = Device::Current().orientation();
  Orientation next = currentOrientation;
  if (IsLandscape(held)) next = Orientation::Landscape;
  else if (IsUpright(held)) next = Orientation::Portait;
  if (next == currentOrientation) return;
  // Stored before the event, so a listener that reads currentOrientation already sees the new
  // value.
  currentOrientation = next;
  onOrientationChange().Invoke(next);
}

}  // namespace lotus

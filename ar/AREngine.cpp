#include "ar/AREngine.h"

#include "ar/ARCameraDriver.h"
#include "ar/CameraBackground.h"
#include "ar/GyroCam.h"
#include "ar/GyroHeadingCamera.h"
#include "ar/TextureCapture.h"
#include "bridge/APIBridge.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"

namespace lotus {

namespace {

template <typename T>
void SetEnabledIfPresent(const Ref<T>& component, bool enabled) {
  if (T* c = component.Get()) c->SetEnabled(enabled);
}

}  // namespace

const std::vector<std::string>& AREngine::notSupportDeviceList() {
  static const std::vector<std::string> list = {"Xiaomi", "xiaomi", "XIAOMI", "Oppo", "oppo", "OPPO",
                                                "Huawei", "huawei", "HUAWEI", "Eva",  "eva",  "EVA"};
  return list;
}

bool AREngine::IsNotSupportModel(std::string_view model) {
  for (const std::string& entry : notSupportDeviceList())
    if (model.starts_with(entry)) return true;
  return false;
}

void AREngine::Start() { StartSequence(CheckAvailability()); }

Sequence AREngine::CheckAvailability() {
  if (IsNotSupportModel(Device::Current().model())) {
    mIsUnsupport = true;
  } else {
    SetARComponentsEnabled(true);
    co_await seconds(kSessionWaitSeconds);
    // Every state from CheckingAvailability on means the framework is at least working on it.
    mIsUnsupport = ARSession::state() < ARSessionState::CheckingAvailability;
    if (!mIsUnsupport) {
      mIsARChecked = true;
      // A flip during the check was taken by the bridge but not by the view: show the camera it names,
      // so that the next flip shows the other one. (The fallback's webcam background reads the flag.)
      if (const APIBridge* bridge = APIBridge::GetSingleton(); bridge != nullptr && !bridge->isBackCam) FlipCamera(false);
      co_return;
    }
  }
  Fallback();
}

void AREngine::Fallback() {
  CreateWebcamBackground();
  Camera* mainCamera = Camera::main();
  if (mainCamera == nullptr && (isSlam || isUseImageTracker))
    Log::Warning("AREngine: the scene has no main camera; the fallback camera parts are left out");
  if (mainCamera != nullptr) {
    SceneObject& cameraObject = mainCamera->gameObject();
    Engine& engine = Engine::Current();
    if (isSlam) {
      if (isUseCompass) {
        cameraObject.AddComponent<GyroHeadingCamera>()->SetUseAppHeading(true);
        if (auto* driver = cameraObject.GetComponent<ARCameraDriver>()) engine.Destroy(driver);
      } else {
        cameraObject.AddComponent<GyroCam>();
        if (auto* driver = cameraObject.GetComponent<ARPoseDriver>()) engine.Destroy(driver);
      }
    }
    if (isUseImageTracker) {
      if (cameraObject.GetComponent<TextureCapture>() == nullptr) cameraObject.AddComponent<TextureCapture>();
      if (const SceneObject* tracker = imageTrackerPrefab.Get()) engine.Instantiate(*tracker);
      else Log::Warning("AREngine: no picture detector template; the scene cannot detect its picture");
    }
  }
  mIsARChecked = true;
}

void AREngine::SetARComponentsEnabled(bool enabled) {
  SetEnabledIfPresent(inputManager, enabled);
  SetEnabledIfPresent(sessionOrigin, enabled);
  SetEnabledIfPresent(cameraManager, enabled);
  SetEnabledIfPresent(cameraBackground, enabled);
  SetEnabledIfPresent(cameraDriver, enabled);
  SetEnabledIfPresent(trackedImageManager, enabled);
  // The session last: it starts running only once everything it feeds is listening.
  SetEnabledIfPresent(session, enabled);
}

void AREngine::FlipCamera(bool isBackCam) {
  if (!mIsARChecked) return;
  if (mIsUnsupport) {
    DestroyWebcamBackground();
    CreateWebcamBackground();
  } else if (isBackCam) {
    DestroyWebcamBackground();
    SetARComponentsEnabled(true);
  } else {
    SetARComponentsEnabled(false);
    CreateWebcamBackground();
  }
}

void AREngine::CreateWebcamBackground() {
  if (const SceneObject* prefab = cameraBackgroundPrefab.Get()) Engine::Current().Instantiate(*prefab);
  else Log::Warning("AREngine: no webcam background template; the camera picture is not shown");
}

void AREngine::DestroyWebcamBackground() {
  // Only live backgrounds: the template sleeps under an inactive holder and must survive. A destroying
  // object is no longer found, so two flips in one frame do not pick the same background twice.
  for (CameraBackground* background : Engine::Current().FindObjectsOfType<CameraBackground>()) {
    SceneObject& object = background->gameObject();
    Engine::Current().Destroy(object.parent() != nullptr ? object.parent() : &object);
  }
}

}  // namespace lotus

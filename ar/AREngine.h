#pragma once
// The AR scene's decision whether the phone's AR session can be used, and its fallback when it cannot:
// the webcam picture behind the 3D view, a gyroscope-turned camera and, where the scene detects a
// picture, the module's own colour detector. It also switches between the back camera (the AR view)
// and the front camera (the webcam picture) on the host's "FlipCamera".
//
// isARChecked turns true once per scene and never back; isUnsupport is final from then on.
#include <string>
#include <string_view>
#include <vector>

#include "bridge/HostCommandTargets.h"
#include "platform/device/ARCameraBackground.h"
#include "platform/device/ARCameraManager.h"
#include "platform/device/ARInputManager.h"
#include "platform/device/ARPoseDriver.h"
#include "platform/device/ARSession.h"
#include "platform/device/ARSessionOrigin.h"
#include "platform/device/ARTrackedImageManager.h"
#include "platform/engine/Engine.h"

namespace lotus {

class AREngine : public Behaviour<AREngine>, public CameraFlipTarget {
 public:
  static constexpr double kSessionWaitSeconds = 2.0;

  // The webcam background's root; its CameraBackground sits on a child of it.
  Ref<SceneObject> cameraBackgroundPrefab;
  Ref<SceneObject> imageTrackerPrefab;
  bool isSlam = false;
  bool isUseCompass = false;
  bool isUseImageTracker = false;

  Ref<ARSession> session;
  Ref<ARInputManager> inputManager;
  Ref<ARSessionOrigin> sessionOrigin;
  Ref<ARCameraManager> cameraManager;
  Ref<ARCameraBackground> cameraBackground;
  Ref<ARPoseDriver> cameraDriver;                  // may be absent
  Ref<ARTrackedImageManager> trackedImageManager;  // may be absent

  // Makers whose phones are known not to run the AR session well, in the capitalisations they report.
  static const std::vector<std::string>& notSupportDeviceList();
  // Whether the model text begins with one of the list's entries, compared case-sensitively.
  static bool IsNotSupportModel(std::string_view model);

  bool isARChecked() const { return mIsARChecked; }
  bool isUnsupport() const { return mIsUnsupport; }

  void Start() override;
  void FlipCamera(bool isBackCam) override;

 private:
  Sequence CheckAvailability();
  void Fallback();
  void SetARComponentsEnabled(bool enabled);
  void CreateWebcamBackground();
  void DestroyWebcamBackground();

  bool mIsARChecked = false;
  bool mIsUnsupport = false;
};

}  // namespace lotus

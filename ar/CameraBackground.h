#pragma once
// The live camera picture behind the 3D view: a full-screen raw image on a canvas, showing a webcam
// feed scaled to fill the screen without distortion, turned upright and mirrored for the front camera.
// Switching cameras is done by destroying the whole background and making a new one (AREngine).
#include <memory>
#include <vector>

#include "platform/device/WebCamDevices.h"
#include "platform/device/WebCamTexture.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RawImage.h"

namespace lotus {

class CameraBackground : public Behaviour<CameraBackground> {
 public:
  static constexpr int kRequestedFPS = 30;

  CameraBackground() = default;
  // A copy (of a template) never shares the original's running feed.
  CameraBackground(const CameraBackground& other);

  bool camAvailable = false;
  std::unique_ptr<WebCamTexture> cam;
  std::shared_ptr<const Picture> defaultBackground;
  Ref<RawImage> background;
  Ref<CanvasScaler> canvasScaler;
  Ref<Canvas> canvas;
  float requestedwidth = 0;
  float requestedheight = 0;
  bool isPaused = false;
  bool isBack = true;
  bool isInit = false;

  // The index of the camera to open: with fewer than two, the first; otherwise the first facing the
  // way asked for, or the first when none does. Needs at least one device.
  static std::size_t ChooseDevice(const std::vector<WebCamDevice>& devices, bool useBackCam);

  // The front camera's local scale for a feed reporting `rotation` degrees: a left-right mirror of
  // the upright picture whatever the rotation.
  static Vector3 FrontCameraMirror(int rotation);

  void SetCamera(bool useBackCam);
  void SetBackgroundSize();

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  Sequence OpenCamera(bool useBackCam);
  void ShowFrame();
  void StopFeed();

  // The feed's frame the image shows now, so a frame is copied into the image once only.
  std::shared_ptr<const Picture> mShownFrame;
  SequenceId mOpening = 0;
};

}  // namespace lotus

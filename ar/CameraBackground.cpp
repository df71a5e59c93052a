#include "ar/CameraBackground.h"

#include <cmath>

#include "bridge/APIBridge.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

CameraBackground::CameraBackground(const CameraBackground& other)
    : Behaviour<CameraBackground>(other),
      defaultBackground(other.defaultBackground),
      background(other.background),
      canvasScaler(other.canvasScaler),
      canvas(other.canvas),
      requestedwidth(other.requestedwidth),
      requestedheight(other.requestedheight),
      isPaused(other.isPaused),
      isBack(other.isBack) {}

std::size_t CameraBackground::ChooseDevice(const std::vector<WebCamDevice>& devices, bool useBackCam) {
  if (devices.size() < 2) return 0;
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (devices[i].isFrontFacing != useBackCam) return i;
  return 0;
}

void CameraBackground::Start() {
  const Device& device = Device::Current();
  if (CanvasScaler* scaler = canvasScaler.Get())
    scaler->referenceResolution = {static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())};
  if (RawImage* image = background.Get()) defaultBackground = image->texture;
  else Log::Warning("CameraBackground: no raw image to show the camera in");
  if (WebCamDevices::Current().devices().empty()) {
    camAvailable = false;
    return;
  }
  const APIBridge* bridge = APIBridge::GetSingleton();
  isBack = bridge == nullptr || bridge->isBackCam;
  mOpening = StartSequence(OpenCamera(isBack));
  if (Canvas* c = canvas.Get()) c->worldCamera = Ref<Camera>(Camera::main());
}

void CameraBackground::SetCamera(bool useBackCam) {
  isBack = useBackCam;
  // A reopening asked for while one waits for the end of the frame replaces it.
  if (mOpening != 0) StopSequence(mOpening);
  mOpening = StartSequence(OpenCamera(useBackCam));
}

Sequence CameraBackground::OpenCamera(bool useBackCam) {
  StopFeed();
  co_await end_of_frame();
  const std::vector<WebCamDevice>& devices = WebCamDevices::Current().devices();
  if (devices.empty()) {
    Log::Warning("CameraBackground: the phone has no camera any more; the background shows its own texture");
    co_return;
  }
  const Device& device = Device::Current();
  requestedwidth = static_cast<float>(device.screenWidth());
  requestedheight = static_cast<float>(device.screenHeight());
  // Cameras deliver landscape pictures: the screen's height is the picture's width.
  cam = std::make_unique<WebCamTexture>(devices[ChooseDevice(devices, useBackCam)].name, device.screenHeight(),
                                        device.screenWidth(), kRequestedFPS);
  cam->Play();
  if (RawImage* image = background.Get()) image->color = Color::White();
  camAvailable = true;
  isInit = false;
}

void CameraBackground::StopFeed() {
  if (cam) cam->Stop();
  cam.reset();
  mShownFrame.reset();
}

void CameraBackground::Update() {
  if (isPaused || !camAvailable || !cam) return;
  ShowFrame();
  if (cam->width() > WebCamTexture::kPlaceholderSize && !isInit) {
    isInit = true;
    SetBackgroundSize();
  }
}

void CameraBackground::ShowFrame() {
  std::shared_ptr<const Picture> frame = cam->frame();
  if (!frame || frame == mShownFrame) return;
  RawImage* image = background.Get();
  if (image == nullptr) return;
  // Shown as it is: the camera's pictures are never written once delivered (a frame goes back to the
  // feed's pool only when nothing holds it), and a copy would cost a frame's worth of memory each time.
  image->texture = frame;
  mShownFrame = std::move(frame);
}

Vector3 CameraBackground::FrontCameraMirror(int rotation) {
  // A sideways feed (90, 270) is flipped vertically before it is turned upright, which shows as a
  // left-right mirror; an upright or upside-down feed (0, 180) would show that flip as upside down, so
  // it is flipped left to right itself.
  const bool sideways = ((rotation % 180) + 180) % 180 != 0;
  return sideways ? Vector3{1, -1, 1} : Vector3{-1, 1, 1};
}

void CameraBackground::SetBackgroundSize() {
  RawImage* image = background.Get();
  if (image == nullptr || !cam) return;
  const int feedWidth = cam->width(), feedHeight = cam->height();
  if (feedWidth <= 0 || feedHeight <= 0) return;
  const int r = cam->videoRotationAngle();
  Transform& t = image->transform();
  t.SetLocalEulerAngles({0, 0, static_cast<float>(-r)});

  const Device& device = Device::Current();
  const float screenW = static_cast<float>(device.screenWidth()), screenH = static_cast<float>(device.screenHeight());
  const float q = static_cast<float>(feedWidth) / static_cast<float>(feedHeight);
  float w, h;
  // Filling the screen: the picture may overflow on one side, never leave a gap.
  if (r != 0) {
    // Sideways: the picture's width runs along the screen's height.
    w = q * screenW;
    h = screenW;
    if (w < screenH) {
      w = screenH;
      h = screenH / q;
    }
  } else {
    w = q * screenH;
    h = screenH;
    if (w < screenW) {
      w = screenW;
      h = screenW / q;
    }
  }
  if (RectTransform* rect = image->rectTransform()) rect->SetSizeDelta({w, h});
  t.SetLocalScale(isBack ? Vector3{1, 1, 1} : FrontCameraMirror(r));
}

void CameraBackground::OnApplicationFocus(bool hasFocus) {
  isPaused = !hasFocus;
  if (!cam) return;
  if (hasFocus) cam->Play();
  else cam->Pause();
}

void CameraBackground::OnDestroy() {
  StopFeed();
  camAvailable = false;
}

}  // namespace lotus

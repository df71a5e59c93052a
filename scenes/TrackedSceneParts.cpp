#include "scenes/TrackedSceneParts.h"

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace lotus::scene {

Camera* CanvasCamera(Engine& e, const std::string& name, SceneObject* parent, int mask) {
  SceneObject* o = e.CreateObject(name, parent);
  auto* camera = o->AddComponent<Camera>();
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 100;
  camera->cullingMask = mask;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color{0, 0, 0, 0};
  camera->rendersForCanvas = true;
  const Device& device = Device::Current();
  camera->targetTexture =
      std::make_shared<RenderTarget>(std::max(device.screenWidth() / 2, 1), std::max(device.screenHeight() / 2, 1));
  return camera;
}

std::shared_ptr<Picture> TargetPicture(const std::shared_ptr<RenderTarget>& target) {
  return target ? std::shared_ptr<Picture>(target, &target->color) : nullptr;
}

SceneObject* CameraCanvas(Engine& e, const std::string& name, Camera& camera, float distance, int sortingOrder) {
  SceneObject* o = e.CreateObject(name);
  o->AddComponent<RectTransform>();
  auto* canvas = o->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = Ref<Camera>(&camera);
  canvas->planeDistance = distance;
  canvas->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  scaler->matchWidthOrHeight = 0;
  return o;
}

}  // namespace lotus::scene

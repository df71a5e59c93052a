/*
 * Finds the main camera and converts points between world, viewport and screen. The conversions
 * rest on lens(), which gives the view's half extents and shift; the screen forms only scale by
 * the pixel size around the viewport forms. Waking registers the camera in a list kept per engine,
 * which main() searches, and makes the render service that Render() later draws through.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/device/Device.h"
#include "platform/render/RenderService.h"

namespace lotus {

namespace {
// Every camera that woke in this engine, in waking order, so finding the main camera does not walk
// every component of the scene (labels and panels ask for it all the time).
struct CameraList {
  std::vector<Ref<Camera>> cameras;
};
}  // namespace

Camera* Camera::main() {
  auto& list = Engine::Current().Service<CameraList>().cameras;
  // Destroyed cameras leave the list here, not when they die; the loop below relies on it, as it
  // uses Get() without a null check.
  std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
  for (const Ref<Camera>& ref : list) {
    Camera* c = ref.Get();
    if (c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera") return c;
  }
  return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Device::Current().screenWidth(); }
int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Device::Current().screenHeight();
}
float Camera::aspect() const {
  int h = pixelHeight();
  // A target without height gives 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

CameraLens Camera::lens() const {
  if (auto ar = ARCameraLens(*this, aspect())) return *ar;
  // Half the view's height at distance 1: 60 degrees gives tan(30°), about 0.577, and an aspect of
  // 2 then makes the half width about 1.155.
  const float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return {halfH * aspect(), halfH, 0, 0};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 local = Inverse(transform().rotation()) * (world - transform().position());
  const CameraLens l = lens();
  float scale = orthographic ? 1.0f : local.z;
  // Keeps the division finite for a point level with the camera. Points behind it keep their
  // negative z, so their x and y come out mirrored; callers must look at the returned z.
  if (!orthographic && std::fabs(scale) < 1e-12f) scale = 1e-12f;
  // The shift counts in half views: a shiftX of 0.2 moves the point by 0.1 of the view's width.
  return {0.5f + local.x / (2 * l.halfWidth * scale) + l.shiftX * 0.5f,
          0.5f + local.y / (2 * l.halfHeight * scale) + l.shiftY * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const CameraLens l = lens();
  float scale = orthographic ? 1.0f : viewport.z;
  // Undoes WorldToViewportPoint step by step: 0..1 becomes -1..1, the shift comes off, then the
  // half extents scale it. In perspective a z of 0 yields the camera's own position for every x
  // and y.
  Vector3 local{((viewport.x - 0.5f) * 2 - l.shiftX) * l.halfWidth * scale,
                ((viewport.y - 0.5f) * 2 - l.shiftY) * l.halfHeight * scale, viewport.z};
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const CameraLens l = lens();
  const Quaternion rot = transform().rotation();
  const float x = ((viewport.x - 0.5f) * 2 - l.shiftX) * l.halfWidth;
  const float y = ((viewport.y - 0.5f) * 2 - l.shiftY) * l.halfHeight;
  // Orthographic rays are parallel: the viewport point moves the origin and leaves the direction
  // as forward.
  if (orthographic) {
    Vector3 local{x, y, nearClipPlane};
    return Ray(transform().position() + rot * local, rot * Vector3::Forward());
  }
  // With z at 1, multiplying by nearClipPlane puts the origin at that depth for every viewport
  // point, not at that distance from the camera.
  Vector3 direction{x, y, 1.0f};
  return Ray(transform().position() + rot * (direction * nearClipPlane), rot * direction);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0});
}

void Camera::Awake() {
  // The service binds to the current engine when it is made; make sure that is this camera's.
  EngineScope scope(engine());
  engine().Service<RenderService>();
  // Appending keeps the waking order, which decides between several cameras that main() could
  // return.
  engine().Service<CameraList>().cameras.emplace_back(this);
}

void Camera::Render() {
  RenderService& service = engine().Service<RenderService>();
  // Held for the call: a painter dropping the camera's target must not free it under the rasteriser.
  const std::shared_ptr<RenderTarget> target = targetTexture;
  service.RenderCamera(*this, target ? *target : service.Screen());
}

}  // namespace lotus

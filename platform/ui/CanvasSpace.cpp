/*
 * Converts points between a rect's plane and the screen. Going out, a local point passes through
 * the rect's pose to world space and then through the canvas's camera; coming back, a screen point
 * becomes a ray that is cut with the rect's plane. A null camera means that world x and y already
 * are pixels. Layout is refreshed before a pose is read here, since the plain Transform may lag
 * behind the rect.
 */
#include "platform/ui/CanvasSpace.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectPose.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {
const Camera* CameraOf(const RectTransform& rect) {
  const Canvas* c = rect.canvas();
  return c != nullptr ? c->eventCamera() : nullptr;
}

// Overlays are hit from in front of any z they use.
constexpr float kOverlayRayStart = -1e6f;

Vector3 WorldToScreen(const Vector3& world, const Camera* camera) {
  if (camera == nullptr) return {world.x, world.y, 0};
  return camera->WorldToScreenPoint(world);
}
}  // namespace

Vector3 CanvasToScreenPoint(RectTransform& rect, const Vector2& local) {
  rect.Refresh();
  const Vector3 world = RectPoseOf(rect.transform()).TransformPoint(ToVector3(local));
  return WorldToScreen(world, CameraOf(rect));
}

Vector2 CanvasToScreen(RectTransform& rect, const Vector2& local) {
  const Vector3 p = CanvasToScreenPoint(rect, local);
  return {p.x, p.y};
}

bool GetScreenCorners(RectTransform& rect, Vector3 corners[4]) {
  const Camera* camera = CameraOf(rect);
  rect.GetWorldCorners(corners);
  bool inFront = true;
  for (int i = 0; i < 4; ++i) {
    corners[i] = WorldToScreen(corners[i], camera);
    // Written as a negation so that a NaN depth also counts as not in front. All four corners are
    // still converted, whatever the result.
    if (camera != nullptr && !(corners[i].z > 0)) inFront = false;
  }
  return inFront;
}

Rect ScreenRect(RectTransform& rect) {
  Vector3 c[4];
  if (!GetScreenCorners(rect, c)) return {};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Ray ScreenRay(const Vector2& screen, const Camera* camera) {
  if (camera == nullptr) return Ray({screen.x, screen.y, kOverlayRayStart}, Vector3::Forward());
  return camera->ScreenPointToRay({screen.x, screen.y, 0});
}

bool ScreenToLocalPointInRectangle(RectTransform& rect, const Vector2& screen, const Camera* camera, Vector2& local) {
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  rect.Refresh();
  const RectPose pose = RectPoseOf(rect.transform());
  const Ray ray = ScreenRay(screen, camera);
  const Vector3 normal = pose.rotation * Vector3::Back();
  // The ray meets the plane where Dot(position - origin, normal) / facing is the distance. For an
  // unrotated overlay rect at z 0, facing is -1 and the dot product -1e6, giving a distance of
  // 1e6. A facing near zero means a ray parallel to the plane and would blow up the division.
  const float facing = Dot(normal, ray.direction);
  if (std::fabs(facing) < 1e-8f) return false;
  const float distance = Dot(pose.position - ray.origin, normal) / facing;
  if (!(distance >= 0)) return false;
  const Vector3 p = pose.InverseTransformPoint(ray.GetPoint(distance));
  local = {p.x, p.y};
  return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2& screen) {
  Vector2 local;
  if (!ScreenToLocalPointInRectangle(rect, screen, CameraOf(rect), local)) return false;
  return rect.rect().Contains(local);
}

}  // namespace lotus

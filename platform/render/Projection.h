#pragma once
// A camera's view of one target: world → view space (camera at the origin looking along +z, y up) →
// clip space. Clip space keeps x and y in [-w, w] and z in [0, w] inside the view volume; z / w is the
// depth that render targets store (0 at the near plane, 1 at the far plane, linear in screen space).
#include <optional>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace lotus {

class Camera;

struct Projection {
  Vector3 position;       // the camera's, in world space
  Vector3 forward;        // the camera's view direction, in world space
  Vector3 right, up;      // world directions of the view's +x and +y
  float halfWidth = 1;    // view half extents at distance 1 (perspective) or in world units (orthographic)
  float halfHeight = 1;
  float shiftX = 0;       // perspective only: clip x / w of the view's axis (CameraLens)
  float shiftY = 0;
  float nearPlane = 0.3f;
  float farPlane = 1000;
  bool orthographic = false;
  int width = 0;  // target pixels
  int height = 0;

  // nullopt (with the reason in `problem`) when the camera cannot make a picture of that target: an
  // empty target, near/far planes that are not 0 < near < far, a field of view outside (0, 180), an
  // orthographic size that is not positive, or a transform that is not finite.
  static std::optional<Projection> Of(const Camera& camera, int width, int height, std::string* problem = nullptr);

  Vector3 ToView(const Vector3& world) const {
    const Vector3 d = world - position;
    return {Dot(d, right), Dot(d, up), Dot(d, forward)};
  }
  Vector4 ViewToClip(const Vector3& v) const {
    const float x = v.x / halfWidth;
    const float y = v.y / halfHeight;
    if (orthographic) return {x, y, (v.z - nearPlane) / (farPlane - nearPlane), 1.0f};
    return {x + shiftX * v.z, y + shiftY * v.z, farPlane / (farPlane - nearPlane) * (v.z - nearPlane), v.z};
  }
  Vector4 ToClip(const Vector3& world) const { return ViewToClip(ToView(world)); }
  // Where a world point lands on the target, in pixels from its lower left corner; nullopt for a point
  // at or behind the eye.
  std::optional<Vector2> ToPixels(const Vector3& world) const {
    const Vector4 c = ToClip(world);
    if (!(c.w > 0)) return std::nullopt;
    return Vector2{(c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width),
                   (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(height)};
  }
};

}  // namespace lotus

/*
 * Turns a camera and a target size into the view that world points are projected through. Every
 * check that can refuse comes before the view extents are worked out, and each refusal goes
 * through one helper, so a caller gets either a complete Projection or nullopt with a reason.
 */
#include "platform/render/Projection.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraLens.h"

namespace lotus {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::optional<Projection> Refuse(std::string* problem, std::string why) {
  if (problem != nullptr) *problem = std::move(why);
  return std::nullopt;
}
}  // namespace

std::optional<Projection> Projection::Of(const Camera& camera, int width, int height, std::string* problem) {
  if (width <= 0 || height <= 0) return Refuse(problem, Cat("the target is ", width, " x ", height));
  const float n = camera.nearClipPlane;
  const float f = camera.farClipPlane;
  // The comparisons are negated so that a NaN plane is refused too; ViewToClip divides by far −
  // near, which must not be zero.
  if (!(n > 0.0f) || !(f > n) || !std::isfinite(f))
    return Refuse(problem, Cat("near/far planes ", n, " / ", f, " are not 0 < near < far"));
  if (!camera.orthographic && !(camera.fieldOfView > 0.0f && camera.fieldOfView < 180.0f))
    return Refuse(problem, Cat("field of view ", camera.fieldOfView, " is outside (0, 180)"));
  if (camera.orthographic && !(camera.orthographicSize > 0.0f && std::isfinite(camera.orthographicSize)))
    return Refuse(problem, Cat("orthographic size ", camera.orthographicSize, " is not positive"));

  Projection p;
  const Quaternion r = camera.transform().rotation();
  p.position = camera.transform().position();
  p.forward = r * Vector3::Forward();
  p.right = r * Vector3::Right();
  p.up = r * Vector3::Up();
  if (!Finite(p.position) || !Finite(p.forward) || !Finite(p.right) || !Finite(p.up))
    return Refuse(problem, "its transform is not finite");
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // A lens supplies both extents and the axis shift; without one the shifts keep their default of
  // 0.
  if (const auto lens = ARCameraLens(camera, aspect)) {
    p.halfWidth = lens->halfWidth;
    p.halfHeight = lens->halfHeight;
    p.shiftX = lens->shiftX;
    p.shiftY = lens->shiftY;
  } else {
    // Half the vertical angle gives the extent at distance 1: 60 degrees gives tan 30° ≈ 0.577,
    // and a 200 x 100 target then doubles that for halfWidth, about 1.155.
    p.halfHeight = camera.orthographic ? camera.orthographicSize : std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    p.halfWidth = p.halfHeight * aspect;
  }
  p.nearPlane = n;
  p.farPlane = f;
  p.orthographic = camera.orthographic;
  p.width = width;
  p.height = height;
  return p;
}

}  // namespace lotus

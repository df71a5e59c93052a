/*
 * Works out the lens a camera must take to line up with the phone's camera picture. ARCameraLens
 * picks the source: a usable projection matrix from the AR service is taken as it stands, and
 * otherwise the device's two angles are fitted to the target's aspect.
 */
#include "platform/render/CameraLens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/device/ARCameraBackground.h"
#include "platform/device/ARService.h"
#include "platform/device/WebCamDevices.h"
#include "platform/render/Camera.h"

namespace lotus {

std::optional<CameraLens> LensOfProjectionMatrix(const std::array<float, 16>& m) {
  for (float v : m)
    if (!std::isfinite(v)) return std::nullopt;
  // Perspective: w_clip = -z_view, and both scales positive (a mirrored lens is no phone's).
  if (!(m[0] > 0 && m[5] > 0) || m[11] != -1.0f || m[15] != 0.0f) return std::nullopt;
  // With the engine's view z = -z_gl: x_clip / w = m0 x / z - m8, so the axis falls at -m8.
  return CameraLens{1.0f / m[0], 1.0f / m[5], -m[8], -m[9]};
}

std::optional<CameraLens> LensOfFieldOfView(float horizontalDegrees, float verticalDegrees, float aspect) {
  // Written as !(x > 0 ...) so that NaN is refused too.
  if (!(horizontalDegrees > 0 && horizontalDegrees < 180 && verticalDegrees > 0 && verticalDegrees < 180)) return std::nullopt;
  if (!(aspect > 0 && std::isfinite(aspect))) return std::nullopt;
  const float across = std::tan(horizontalDegrees * 0.5f * kDeg2Rad);
  const float up = std::tan(verticalDegrees * 0.5f * kDeg2Rad);
  // The smaller height wins, so the view does not reach past the picture: 60 degrees across and 90
  // up at aspect 0.5 give min(1, 0.577 / 0.5) = 1 and a half width of 0.5, which cuts the
  // picture's sides.
  const float halfHeight = std::min(up, across / aspect);
  return CameraLens{halfHeight * aspect, halfHeight, 0, 0};
}

std::optional<CameraLens> ARCameraLens(const Camera& camera, float aspect) {
  if (camera.orthographic) return std::nullopt;
  const auto* background = camera.gameObject().GetComponent<ARCameraBackground>();
  if (background == nullptr || !background->isActiveAndEnabled()) return std::nullopt;
  if (auto lens = LensOfProjectionMatrix(ARService::Current().projection())) return lens;
  const WebCamDevices& cams = WebCamDevices::Current();
  return LensOfFieldOfView(cams.horizontalFieldOfView(), cams.verticalFieldOfView(), aspect);
}

}  // namespace lotus

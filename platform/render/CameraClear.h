#pragma once
// The first step of every camera picture, by the camera's clear flags:
//   SolidColor — colour to backgroundColor (its alpha too), depth to the far plane;
//   Skybox     — colour to a sky gradient by each pixel's view elevation (pale at the horizon, deeper
//                blue overhead, grey below the horizon), alpha 1, depth to the far plane;
//   Depth      — colour kept, depth to the far plane;
//   Nothing    — both kept.
#include <memory>
#include <optional>

#include "platform/render/Projection.h"
#include "platform/render/RenderTarget.h"

namespace lotus {

class Camera;

// `projection` is the camera's for this target; without one the sky falls back to backgroundColor.
void ClearForCamera(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target);

// The colour part of a camera's clear, taken when the camera clears and filled later: a backend may
// wait with it until the first draw, which leaves it out when that draw covers the whole picture.
struct ColorClear {
  enum class Kind { None, Solid, Sky, CameraImage } kind = Kind::None;
  Color32 solid;
  std::optional<Projection> projection;        // Sky
  std::shared_ptr<const Picture> cameraImage;  // CameraImage
};
ColorClear ColorClearFor(const Camera& camera, const std::optional<Projection>& projection);
void FillColor(const ColorClear& clear, RenderTarget& target);
// The depth part: to the far plane, unless the flags keep it.
void ClearDepthForCamera(const Camera& camera, RenderTarget& target);

// The sky colour for a view direction with vertical component `elevation` (−1 down … 1 up).
Color32 SkyColor(float elevation);

// The AR session's camera picture that a Skybox clear of this camera shows now; null when it shows the sky.
const Picture* CameraBackgroundImage(const Camera& camera);

}  // namespace lotus

#pragma once
// What a perspective camera's lens makes of the view: its half extents at distance 1 and where its
// axis falls on the target, in clip units (0, 0 at the centre). A camera's own lens comes from its
// vertical field of view and its target's aspect and is centred; the phone's AR camera states its
// own, through the AR framework's projection or the host's field of view, and the 3D view must take
// that one so that what it draws lines up with the camera picture behind it.
#include <array>
#include <optional>

namespace lotus {

class Camera;

struct CameraLens {
  float halfWidth = 1;
  float halfHeight = 1;
  float shiftX = 0;  // clip x of the view's axis: x_clip / w = view.x / (halfWidth * view.z) + shiftX
  float shiftY = 0;
};

// The lens of an OpenGL projection matrix (column-major, the camera looking along -z), such as the AR
// framework reports; nullopt for one that is not a finite perspective projection (all zero: none).
std::optional<CameraLens> LensOfProjectionMatrix(const std::array<float, 16>& m);

// The lens that shows a camera picture of that field of view (degrees across and up the upright
// picture) scaled to cover a target of that aspect and centred, as the AR background shows it: the
// overflow is cut off, so the view spans the field of view in one direction and less in the other.
std::optional<CameraLens> LensOfFieldOfView(float horizontalDegrees, float verticalDegrees, float aspect);

// The AR camera's lens while the AR background shows the phone's camera behind this camera (the
// projection first, else the field of view, for a target of that aspect); nullopt when neither applies.
std::optional<CameraLens> ARCameraLens(const Camera& camera, float aspect);

}  // namespace lotus

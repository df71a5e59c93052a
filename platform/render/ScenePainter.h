#pragma once
// How other layers (the UI's canvases, the camera picture behind the 3D view) draw into a camera's
// picture without the renderer knowing them. Painters are called in the order they were added.
#include "platform/render/RenderTarget.h"

namespace lotus {

class Camera;

enum class PaintPass {
  // After the clear, before any 3D: backgrounds, such as a camera-space canvas at the far plane.
  BeforeOpaque,
  // After all 3D, opaque and transparent: world-space canvases.
  AfterTransparent,
  // Screen-space overlay canvases, once per picture of the whole screen, after every camera: the
  // screen output of a frame and SaveScreenshot. Never in a picture of one camera (RenderCamera,
  // Camera::Render, photos), which shows only what that camera sees. `camera` is the main camera, or
  // the last camera drawn when none is tagged main.
  Overlay,
};

class ScenePainter {
 public:
  virtual ~ScenePainter() = default;
  virtual void Paint(const Camera& camera, RenderTarget& target, PaintPass pass) = 0;
};

}  // namespace lotus

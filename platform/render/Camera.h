#pragma once
// A camera: where the 3D view is seen from, and the conversions between world, viewport and screen.
// It looks along its transform's forward (+z), with y up. Viewport coordinates run from (0, 0) at the
// bottom left to (1, 1) at the top right; screen coordinates are pixels of the camera's target (the
// device screen, or its render target), origin at the bottom left.
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Ray.h"
#include "platform/engine/Engine.h"
#include "platform/render/CameraLens.h"
#include "platform/render/RenderTarget.h"

namespace lotus {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour<Camera> {
 public:
  // The first active, enabled camera whose object is tagged "MainCamera" (looked up each time).
  static Camera* main();

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  float depth = 0;     // cameras render in ascending depth
  int cullingMask = -1;  // bit per layer
  std::shared_ptr<RenderTarget> targetTexture;
  // The targetTexture is shown in the scene (a canvas's raw image): the camera renders into it before
  // every picture that another camera makes, the screen's (once per frame) and photos' alike, so what
  // the canvas shows is never older than the picture it is part of.
  bool rendersForCanvas = false;

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // The view's half extents (at distance 1, or in world units when orthographic) and axis: the AR
  // camera's lens while the AR background shows behind this camera, else this camera's own.
  CameraLens lens() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;  // z: distance in front of the camera
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;  // z: distance in front of the camera
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // Rays start on the near plane.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // Makes sure the RenderService exists, so the Render phase runs once there is a camera.
  void Awake() override;

  // Renders this camera now into its targetTexture, or into the RenderService's Screen() when it has
  // none (see RenderService::RenderCamera: no overlays, no OnPostRender).
  void Render();
};

}  // namespace lotus

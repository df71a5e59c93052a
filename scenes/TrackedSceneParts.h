#pragma once
// Scene data that the main, photo and AR tour scenes share: the layers of what their own cameras draw,
// a camera that draws into a picture on a canvas, and a canvas placed before a camera.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "platform/render/RenderTarget.h"

namespace lotus {

class Camera;

namespace scene {

// The AR object (drawn by "RenderCamera") and the monks of the photo and tour scenes (drawn by their
// own cameras); the main camera leaves both out.
inline constexpr int kARContentLayer = 8;
inline constexpr int kShamiLayer = 9;

// A camera under `parent` at its origin, looking the same way, with the screen's aspect, drawing the
// layers of `mask` into a target of half the screen's size, cleared to a clear colour, for a canvas.
Camera* CanvasCamera(Engine& e, const std::string& name, SceneObject* parent, int mask);
// The colour picture of a render target, shared with it, for a raw image.
std::shared_ptr<Picture> TargetPicture(const std::shared_ptr<RenderTarget>& target);
// A screen-space canvas `distance` before `camera`, on the 640-wide reference. Such canvases draw
// before the camera's 3D, in sorting order: above the webcam picture's (0) at the default.
SceneObject* CameraCanvas(Engine& e, const std::string& name, Camera& camera, float distance, int sortingOrder = 10);

}  // namespace scene
}  // namespace lotus

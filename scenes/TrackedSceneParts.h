#pragma once
// Scene data that the main, photo and AR tour scenes share: the layers of what their own cameras draw,
// a camera that draws into a picture on a canvas, and a canvas placed before a camera.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "platform/core/Color.h"
#include "platform/core/Vector.h"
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

namespace lotus {
class Animator;
class Text;
namespace scene {

// A pink lotus on a clear ground, `size` pixels square.
std::shared_ptr<Picture> LotusPicture(int size);
// A card animator on `object`: each trigger leads to its state, "Shown" (`property` fading from 0 to
// 1 in a quarter second) or "Hidden" (0 at once); it starts hidden unless `shown`.
void AddFadeAnimator(SceneObject& object, const std::vector<std::pair<std::string, std::string>>& triggers,
                     const std::string& property, bool shown = false);
// A text block that wraps inside its rect, anchored at its top left.
Text* AddParagraph(Engine& e, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
                   Vector2 size, Vector2 position, Color color);

}  // namespace scene
}  // namespace lotus

#pragma once
// Between a rect's own space and screen pixels (origin bottom left), through its canvas: directly for
// overlays, through the canvas's camera otherwise. What the renderer and the event system read.
#include "platform/core/Ray.h"
#include "platform/core/Vector.h"
#include "platform/render/Rect.h"

namespace lotus {

class Camera;
class RectTransform;

// A point of the rect's space on the screen; z is the distance in front of the camera (0 for an
// overlay, negative behind the camera). A rect outside any canvas maps as an overlay would, and so
// does one whose canvas has no camera to see it (the canvas logs that once).
Vector3 CanvasToScreenPoint(RectTransform& rect, const Vector2& local);
Vector2 CanvasToScreen(RectTransform& rect, const Vector2& local);

// The rect's corners on the screen, in GetWorldCorners' order; false when any is behind the camera.
bool GetScreenCorners(RectTransform& rect, Vector3 corners[4]);
// The screen box around those corners (what a renderer clips to); empty when a corner is behind.
Rect ScreenRect(RectTransform& rect);

// The point of the rect's plane under a screen point, in the rect's space. `camera` is the canvas's
// camera (null for an overlay, which looks straight down the z axis). False when the line of sight
// misses the plane: parallel to it, or meeting it behind the camera.
bool ScreenToLocalPointInRectangle(RectTransform& rect, const Vector2& screen, const Camera* camera, Vector2& local);
// The same through the canvas's own camera, and whether the point is inside the rect.
bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2& screen);

// The line of sight through a screen point: along +z for an overlay.
Ray ScreenRay(const Vector2& screen, const Camera* camera);

}  // namespace lotus

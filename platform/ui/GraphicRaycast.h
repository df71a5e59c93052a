#pragma once
// Which graphics lie under a screen point, topmost first.
//
// Candidates: every active, enabled Graphic with raycastTarget, in an active, enabled root canvas
// (world-space ones need a camera to be seen by), whose canvas groups all block ray casts and whose
// rect contains the point where the line of sight meets its plane.
// Order, each key deciding only when the ones before tie:
//   1. overlay canvases above all others;
//   2. higher canvas sortingOrder;
//   3. for canvases seen through a camera, the nearer canvas (depth of its root in front of the camera);
//   4. the canvas later in the scene's hierarchy order;
//   5. inside a canvas, the graphic later in a depth-first walk of it (later siblings on top).
#include <vector>

#include "platform/core/Vector.h"
#include "platform/ui/RaycastResult.h"

namespace lotus {

class CanvasRegistry;

std::vector<RaycastResult> RaycastGraphics(CanvasRegistry& registry, const Vector2& screen);

}  // namespace lotus

#pragma once
// Draws the live root canvases into camera pictures; one per engine, added to the RenderService by
// the CanvasRegistry when the first canvas wakes.
//
// Which canvases each pass draws:
//   Overlay: overlay canvases (and camera canvases without a live camera), by their screen corners,
//     over everything;
//   BeforeOpaque: camera canvases whose worldCamera is the camera rendering, on their plane, so the
//     3D view covers them wherever it draws;
//   AfterTransparent: world-space canvases on a layer in the camera's cullingMask, depth-tested, so
//     3D things in front hide them.
// Canvases go in ascending sortingOrder, then (world space) the farther first, then in hierarchy
// order; inside a canvas graphics go depth-first, later siblings on top. Inactive objects, disabled
// graphics and fully transparent colours draw nothing. See GraphicQuads.h for what each graphic shows.
#include <vector>

#include "platform/render/ScenePainter.h"

namespace lotus {

class Canvas;
class Engine;

class CanvasPainter : public ScenePainter {
 public:
  explicit CanvasPainter(Engine& engine) : engine_(engine) {}
  void Paint(const Camera& camera, RenderTarget& target, PaintPass pass) override;

  // The canvases `pass` draws for `camera`, bottom first.
  std::vector<Canvas*> CanvasesFor(const Camera& camera, PaintPass pass) const;

 private:
  Engine& engine_;  // owns this painter through its RenderService
};

}  // namespace lotus

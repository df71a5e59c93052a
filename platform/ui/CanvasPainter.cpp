/*
 * Draws UI canvases into a camera's picture, one pass at a time. Paint asks CanvasesFor for the
 * root canvases of the pass, sorted bottom first, and runs a new CanvasDraw on each. That walks
 * the canvas's graphics, turns them into quads and hands these to the render backend: overlay
 * quads as screen pixels, the others through the camera's projection. Canvases cover one another
 * by draw order, so the sorting must hold; only world-space canvases can also ask for a depth
 * test.
 */
#include "platform/ui/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderService.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicQuads.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/HierarchyPlace.h"
#include "platform/ui/RectPose.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {

namespace {

struct Ranked {
  Canvas* canvas;
  float distance;  // of the canvas root in front of the camera; 0 for screen-space passes
  std::vector<int> place;
};

bool DrawnIn(const Canvas& canvas, const Camera& camera, PaintPass pass) {
  const RenderMode mode = canvas.effectiveMode();
  switch (pass) {
    // The camera plays no part here: an overlay canvas belongs to this pass whichever camera is
    // rendering.
    case PaintPass::Overlay: return mode == RenderMode::ScreenSpaceOverlay;
    case PaintPass::BeforeOpaque: return mode == RenderMode::ScreenSpaceCamera && canvas.worldCamera.Get() == &camera;
    case PaintPass::AfterTransparent:
      return mode == RenderMode::WorldSpace && CullingMaskIncludes(camera.cullingMask, canvas.gameObject().layer());
  }
  return false;
}

bool Below(const Ranked& a, const Ranked& b) {
  if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
  // At equal sortingOrder a canvas 10 units away is drawn before one at 4, which then covers it.
  // In screen-space passes both distances are 0 and the place decides.
  if (a.distance != b.distance) return a.distance > b.distance;
  // Vectors compare element by element, so {0, 2} comes before {0, 2, 1}, and that before {1}.
  return a.place < b.place;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One canvas into one picture: walks its tree with the groups' alpha and draws each graphic's quads.
class CanvasDraw {
 public:
  CanvasDraw(const Camera& camera, RenderTarget& target, PaintPass pass, RenderBackend& rasterizer)
      : camera_(camera), target_(target), pass_(pass), rasterizer_(rasterizer) {
    // Overlay corners are screen pixels already and need no projection.
    if (pass != PaintPass::Overlay) projection_ = Projection::Of(camera, target.width(), target.height());
  }

  void Run(const Canvas& canvas) {
    depthTest_ = pass_ == PaintPass::AfterTransparent && !canvas.drawOverScene;
    ForEachGraphic(canvas.gameObject(), [this](const Graphic& g, const GroupState& state) {
      if (g.isActiveAndEnabled()) DrawGraphic(g, state.alpha);
    });
  }

 private:

  void DrawGraphic(const Graphic& graphic, float alpha) {
    RectTransform* rect = graphic.rectTransform();
    // Written as a negation so that a NaN alpha, which fails every comparison, also draws nothing.
    if (rect == nullptr || !(alpha > 0)) return;
    // Must come before the pose and rect are read below, or the quads could be built from a stale
    // layout.
    rect->Refresh();
    Color color = graphic.color;
    color.a *= alpha;
    const RectPose pose = RectPoseOf(rect->transform());
    const bool isText = dynamic_cast<const Text*>(&graphic) != nullptr;
    quads_.clear();
    // Only text has its pixel density measured; other graphics pass 1.
    AppendGraphicQuads(graphic, color, quads_, isText ? PixelsPerUnit(pose, rect->rect()) : 1.0f);
    if (quads_.empty()) return;
    for (const GraphicQuad& q : quads_) DrawQuad(graphic, pose, q);
  }

  void DrawQuad(const Graphic& graphic, const RectPose& pose, const GraphicQuad& q) {
    const Rect& r = q.local;
    // The corners run bottom left, top left, top right, bottom right in the rect's own axes, and
    // the overlay branch keeps that order.
    const Vector3 world[4] = {pose.TransformPoint({r.xMin(), r.yMin(), 0}), pose.TransformPoint({r.xMin(), r.yMax(), 0}),
                              pose.TransformPoint({r.xMax(), r.yMax(), 0}), pose.TransformPoint({r.xMax(), r.yMin(), 0})};
    // One NaN or infinite corner drops the whole quad. The warning is keyed by the graphic, so
    // several bad quads, or the same one in later frames, log a single line.
    if (!std::all_of(std::begin(world), std::end(world), Finite)) {
      graphic.engine().Service<CanvasRegistry>().WarnOnce(
          Cat(graphic.slot(), '.', graphic.generation(), ".paint"),
          Cat(Engine::Describe(&graphic), " is not drawn: its corners are not finite"));
      return;
    }
    if (pass_ == PaintPass::Overlay) {
      const Vector2 screen[4] = {{world[0].x, world[0].y}, {world[1].x, world[1].y},
                                 {world[2].x, world[2].y}, {world[3].x, world[3].y}};
      rasterizer_.DrawScreenQuad(target_, screen, q.color, q.texture, q.uv);
      return;
    }
    // A camera canvas lies behind the 3D view only because 3D draws after it and this writes no depth.
    // Without a projection the camera draws no picture, so its painters are not called.
    if (projection_) rasterizer_.DrawQuad(*projection_, target_, world, q.color, q.texture, q.uv, depthTest_);
  }

  // Target pixels one unit of the rect's height covers at its centre; 1 where that cannot be told.
  float PixelsPerUnit(const RectPose& pose, const Rect& r) const {
    // Maps the rect's centre and the point one unit above it to pixels and measures the gap: (100,
    // 50) and (100, 53) give 3.
    Vector2 a, b;
    if (!ToPixels(pose.TransformPoint({r.center().x, r.center().y, 0}), a) ||
        !ToPixels(pose.TransformPoint({r.center().x, r.center().y + 1, 0}), b))
      return 1;
    const float d = Magnitude(b - a);
    // A gap of 0, as when the rect is scaled to nothing, also falls back to 1.
    return std::isfinite(d) && d > 0 ? d : 1;
  }
  bool ToPixels(const Vector3& world, Vector2& out) const {
    if (pass_ == PaintPass::Overlay) {
      out = {world.x, world.y};
      return true;
    }
    // A missing projection fails in the same way as a point that cannot be mapped, so the caller
    // needs one check for both; `out` is then left untouched.
    const std::optional<Vector2> p = projection_ ? projection_->ToPixels(world) : std::nullopt;
    if (p) out = *p;
    return p.has_value();
  }

  const Camera& camera_;
  std::optional<Projection> projection_;
  RenderTarget& target_;
  PaintPass pass_;
  bool depthTest_ = false;
  RenderBackend& rasterizer_;
  // Cleared for each graphic but kept as a member, so its storage is reused across the walk.
  std::vector<GraphicQuad> quads_;
};

}  // namespace

std::vector<Canvas*> CanvasPainter::CanvasesFor(const Camera& camera, PaintPass pass) const {
  std::vector<Ranked> ranked;
  const Transform& eye = camera.transform();
  for (Canvas* c : engine_.Service<CanvasRegistry>().LiveRootCanvases()) {
    if (!DrawnIn(*c, camera, pass)) continue;
    float distance = 0;
    // Depth along the view direction, not straight-line distance: for an eye at the origin looking
    // along z, canvases at (0, 0, 5) and (30, 0, 5) both rank at 5.
    if (pass == PaintPass::AfterTransparent) distance = Dot(c->transform().position() - eye.position(), eye.forward());
    // NaN is unequal to everything yet never greater, which would break the consistent ordering
    // that the sort requires.
    if (std::isnan(distance)) distance = 0;
    ranked.push_back({c, distance, HierarchyPlace(c->gameObject())});
  }
  std::stable_sort(ranked.begin(), ranked.end(), Below);
  std::vector<Canvas*> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) out.push_back(r.canvas);
  return out;
}

void CanvasPainter::Paint(const Camera& camera, RenderTarget& target, PaintPass pass) {
  RenderBackend& rasterizer = engine_.Service<RenderService>().backend();
  for (Canvas* canvas : CanvasesFor(camera, pass)) CanvasDraw(camera, target, pass, rasterizer).Run(*canvas);
}

}  // namespace lotus

/*
 * Turns a screen point into a sorted list of hit graphics. One pass record is built for each root
 * canvas that can be seen, then each pass walks its canvas and adds the graphics under the point
 * to one shared hit list. Sorting needs both the hit and its pass, so hits keep pointers into the
 * pass vector; that vector must be complete before the first walk and must not grow afterwards.
 */
#include "platform/ui/GraphicRaycast.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HierarchyPlace.h"
#include "platform/ui/RectPose.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {

struct CanvasPass {
  Canvas* canvas;
  const Camera* camera;
  bool overlay;
  float depth;  // of the canvas root in front of the camera
  std::vector<int> place;  // its hierarchy position: root index, then sibling indices
};

struct Hit {
  RaycastResult result;
  CanvasPass* pass;
};

class CanvasWalk {
 public:
  CanvasWalk(CanvasPass& pass, const Vector2& screen, std::vector<Hit>& hits)
      : pass_(pass), screen_(screen), hits_(hits) {}

  void Run() {
    ForEachGraphic(pass_.canvas->gameObject(), [this](Graphic& g, const GroupState& state) { Consider(g, state); });
  }

 private:

  void Consider(Graphic& g, const GroupState& state) {
    // Counted before the tests, so skipped graphics take a number too and depth stays the position
    // in the walk.
    const int depth = depth_++;
    if (!g.raycastTarget || !g.isActiveAndEnabled() || !state.blocksRaycasts) return;
    RectTransform* rect = g.rectTransform();
    Vector2 local;
    if (rect == nullptr || !ScreenToLocalPointInRectangle(*rect, screen_, pass_.camera, local)) return;
    if (!rect->rect().Contains(local)) return;
    RaycastResult r;
    r.gameObject = Ref<SceneObject>(&g.gameObject());
    r.graphic = Ref<Graphic>(&g);
    r.canvas = Ref<Canvas>(pass_.canvas);
    r.screenPosition = screen_;
    r.worldPosition = RectPoseOf(rect->transform()).TransformPoint(ToVector3(local));
    // An overlay has no camera and so no ray origin to measure from; its distance is 0.
    r.distance = pass_.overlay ? 0 : Distance(ScreenRay(screen_, pass_.camera).origin, r.worldPosition);
    r.sortingOrder = pass_.canvas->sortingOrder;
    r.depth = depth;
    hits_.push_back({r, &pass_});
  }

  CanvasPass& pass_;
  Vector2 screen_;
  std::vector<Hit>& hits_;
  int depth_ = 0;
};

bool Above(const Hit& a, const Hit& b) {
  const CanvasPass& pa = *a.pass;
  const CanvasPass& pb = *b.pass;
  // Within one canvas the walk order alone decides, as the canvas keys would all tie.
  if (&pa == &pb) return a.result.depth > b.result.depth;
  if (pa.overlay != pb.overlay) return pa.overlay;
  if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
  if (!pa.overlay && pa.depth != pb.depth) return pa.depth < pb.depth;
  // Vectors compare element by element, so {0, 2} comes out above {0, 1, 5}.
  return pa.place > pb.place;
}

}  // namespace

std::vector<RaycastResult> RaycastGraphics(CanvasRegistry& registry, const Vector2& screen) {
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return {};
  std::vector<CanvasPass> passes;
  for (Canvas* c : registry.LiveRootCanvases()) {
    const bool overlay = c->effectiveMode() == RenderMode::ScreenSpaceOverlay;
    const Camera* camera = overlay ? nullptr : c->eventCamera();
    if (!overlay && camera == nullptr) continue;
    float depth = 0;
    if (camera != nullptr) {
      const Transform& ct = camera->transform();
      // Measured along the camera's forward axis, not in a straight line: a root 3 to the side and
      // 4 ahead has depth 4, not 5.
      depth = Dot(c->transform().position() - ct.position(), ct.forward());
    }
    passes.push_back({c, camera, overlay, depth, {}});
  }
  std::vector<Hit> hits;
  for (CanvasPass& pass : passes) CanvasWalk(pass, screen, hits).Run();
  // Hierarchy places are only needed between canvases that were hit.
  for (const Hit& h : hits)
    if (h.pass->place.empty()) h.pass->place = HierarchyPlace(h.pass->canvas->gameObject());
  // Above reads the places of the passes, so they have to be filled in before this sort.
  std::stable_sort(hits.begin(), hits.end(), Above);
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(std::move(h.result));
  return out;
}

}  // namespace lotus

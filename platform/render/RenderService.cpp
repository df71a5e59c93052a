#include "platform/render/RenderService.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraClear.h"
#include "platform/render/Frustum.h"
#include "platform/render/Renderer.h"
#include "platform/render/SharedFont.h"
#include "platform/render/SoftwareBackend.h"

namespace lotus {

RenderService::RenderService() : engine_(Engine::Current()), backend_(std::make_unique<SoftwareBackend>(rasterizer_)) {
  handler_ = engine_.AddPhaseHandler(Phase::Render, [this] { RunRenderPhase(); });
}

RenderService::~RenderService() { engine_.RemovePhaseHandler(handler_); }

RenderTarget& RenderService::Screen() {
  const Device& device = engine_.Service<Device>();
  const int w = std::clamp(device.screenWidth(), 0, kMaxScreenSide);
  const int h = std::clamp(device.screenHeight(), 0, kMaxScreenSide);
  if (w != device.screenWidth() || h != device.screenHeight())
    warn_(Cat("screen ", device.screenWidth(), "x", device.screenHeight()),
          Cat("the screen reports ", device.screenWidth(), " x ", device.screenHeight(), "; its picture is ", w, " x ",
              h));
  if (screen_.width() != w || screen_.height() != h) screen_.Resize(w, h);
  return screen_;
}

void RenderService::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SoftwareBackend>(rasterizer_);
}

void RenderService::AddPainter(std::shared_ptr<ScenePainter> painter) {
  if (painter == nullptr || std::find(painters_.begin(), painters_.end(), painter) != painters_.end()) return;
  painters_.push_back(std::move(painter));
}

void RenderService::RemovePainter(const std::shared_ptr<ScenePainter>& painter) { std::erase(painters_, painter); }

void RenderService::Paint(const Camera& camera, RenderTarget& target, PaintPass pass) {
  // A copy, so a painter may add or remove painters while it paints.
  const auto painters = painters_;
  for (const auto& p : painters) Engine::Guard("a scene painter", nullptr, [&] { p->Paint(camera, target, pass); });
}

void RenderService::PaintOverlay(const Camera& camera, RenderTarget& target) {
  if (target.width() <= 0 || target.height() <= 0 || !target.consistent()) return;
  backend_->BeginPicture(target);
  Paint(camera, target, PaintPass::Overlay);
  backend_->EndPicture(target);
  target.color.Changed();
}

namespace {
// What a look-up by type would find: on an active object, not destroyed, and enabled.
bool Takes(const Component& c) { return c.enabled() && !c.IsDestroying() && c.gameObject().activeInHierarchy(); }
}  // namespace

std::vector<Ref<Camera>> RenderService::CamerasInDepthOrder() const {
  std::vector<Camera*> cameras;
  for (Component* c : engine_.ComponentsOfType<Camera>())
    if (Takes(*c)) cameras.push_back(static_cast<Camera*>(c));
  // A depth that is not a number would break the ordering; it sorts as 0.
  auto key = [](const Camera* c) { return std::isnan(c->depth) ? 0.0f : c->depth; };
  std::sort(cameras.begin(), cameras.end(), [&](const Camera* a, const Camera* b) {
    if (key(a) != key(b)) return key(a) < key(b);
    return Engine::PrecedesInScene(*a, *b);
  });
  return {cameras.begin(), cameras.end()};
}

void RenderService::UpdateVisibility(const std::vector<Ref<Camera>>& cameras) {
  struct View {
    int mask;
    Frustum frustum;
  };
  std::vector<View> views;
  for (const Ref<Camera>& ref : cameras)
    if (const Camera* c = ref.Get())
      if (auto p = Projection::Of(*c, c->pixelWidth(), c->pixelHeight())) views.push_back({c->cullingMask, Frustum(*p)});
  // Renderers on inactive objects keep their flag: isVisible() reads false for them anyway.
  for (Component* c : engine_.ComponentsOfType<Renderer>()) {
    if (c->IsDestroying() || !c->gameObject().activeInHierarchy()) continue;
    Renderer* r = static_cast<Renderer*>(c);
    r->visible_ = false;
    if (!r->enabled()) continue;
    const int layer = r->gameObject().layer();
    const Bounds box = r->bounds();
    for (const View& v : views)
      if (CullingMaskIncludes(v.mask, layer) && v.frustum.Intersects(box)) {
        r->visible_ = true;
        break;
      }
  }
}

void RenderService::RunPostRender(Camera& camera, bool drewScreen) {
  const SceneObject& object = camera.gameObject();
  // A hook may read the screen's pixels; a backend that draws elsewhere brings them into memory first.
  if (drewScreen && std::any_of(object.components().begin(), object.components().end(), [](const auto& c) {
        return (c->hooks() & kHookOnPostRender) && !c->IsDestroying() && c->isActiveAndEnabled();
      }))
    backend_->Sync(screen_);
  // Indexed afresh each time: a hook may add components to this object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (!(c->hooks() & kHookOnPostRender) || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    Engine::Guard("OnPostRender", c, [c] { c->OnPostRender(); });
  }
}

void RenderService::RunRenderPhase() {
  if (engine_.currentScene() != glyphsScene_) {  // the first picture of a newly loaded scene
    glyphsScene_ = engine_.currentScene();
    if (GlyphCache* glyphs = SharedGlyphCache()) glyphs->Clear();
  }
  const std::vector<Ref<Camera>> cameras = CamerasInDepthOrder();
  UpdateVisibility(cameras);
  const bool pixelsWanted = screenRequested_;
  const bool wantScreen = pixelsWanted || backend_->presents();
  screenRequested_ = false;
  Ref<Camera> overlayCamera;
  bool drewScreen = false;
  inRenderPhase_ = true;
  // One picture for the whole screen, so a backend that draws elsewhere brings it back once.
  if (wantScreen) backend_->BeginPicture(Screen());
  for (const Ref<Camera>& ref : cameras) {
    Camera* camera = ref.Get();
    // An earlier camera's hooks may have switched this one off.
    if (camera == nullptr || camera->IsDestroying() || !camera->isActiveAndEnabled()) continue;
    const bool drawsScreen = wantScreen && camera->targetTexture == nullptr;
    if (drawsScreen) {
      RenderCamera(*camera, Screen());
      drewScreen = true;
      screenFrame_ = engine_.frameCount();
      if (!overlayCamera || overlayCamera->gameObject().tag() != "MainCamera") overlayCamera = ref;
    }
    RunPostRender(*camera, drawsScreen);
  }
  inRenderPhase_ = false;
  canvasCamerasDrawn_ = false;
  if (drewScreen)
    if (Camera* c = overlayCamera.Get()) PaintOverlay(*c, Screen());
  if (!wantScreen) return;
  // Shown on the host's surface and read by nobody: bringing 8 MB back from the GPU would stall the frame.
  if (!pixelsWanted) backend_->ShowOnly(screen_);
  backend_->EndPicture(screen_);
  if (pixelsWanted) screen_.color.Changed();
  if (drewScreen) backend_->Present(screen_);
}

void RenderService::DrawScreen() {
  Ref<Camera> overlayCamera;
  Screen().Resize(Screen().width(), Screen().height());  // black, as a phone's screen under no camera
  for (const Ref<Camera>& ref : CamerasInDepthOrder()) {
    Camera* camera = ref.Get();
    if (camera == nullptr || camera->IsDestroying() || !camera->isActiveAndEnabled() || camera->targetTexture) continue;
    RenderCamera(*camera, Screen());
    if (!overlayCamera || overlayCamera->gameObject().tag() != "MainCamera") overlayCamera = ref;
  }
  canvasCamerasDrawn_ = false;
  screenFrame_ = engine_.frameCount();
  if (Camera* c = overlayCamera.Get()) PaintOverlay(*c, Screen());
}

void RenderService::RenderCanvasCameras() {
  canvasCamerasDrawn_ = true;  // also keeps the cameras below from starting this again
  for (const Ref<Camera>& ref : CamerasInDepthOrder()) {
    Camera* camera = ref.Get();
    if (camera == nullptr || !camera->rendersForCanvas || camera->targetTexture == nullptr) continue;
    const std::shared_ptr<RenderTarget> target = camera->targetTexture;  // held: a painter may drop it
    RenderCamera(*camera, *target);
  }
  if (!inRenderPhase_) canvasCamerasDrawn_ = false;
}

void RenderService::RenderCamera(const Camera& camera, RenderTarget& target) {
  if (!camera.rendersForCanvas && !canvasCamerasDrawn_) RenderCanvasCameras();
  if (target.width() <= 0 || target.height() <= 0) {
    warn_(Cat("empty target for ", camera.name()), Cat("camera \"", camera.name(), "\": the target is ", target.width(),
                                                       " x ", target.height(), "; nothing is rendered"));
    return;
  }
  if (!target.consistent()) {
    warn_(Cat("inconsistent target for ", camera.name()),
          Cat("camera \"", camera.name(), "\": the target's colour and depth buffers are not ", target.width(), " x ",
              target.height(), "; nothing is rendered"));
    return;
  }
  std::string problem;
  const auto projection = Projection::Of(camera, target.width(), target.height(), &problem);
  backend_->BeginPicture(target);
  backend_->Clear(camera, projection, target);
  if (!projection) {
    warn_(Cat("camera ", camera.name(), ": ", problem),
          Cat("camera \"", camera.name(), "\" cannot render: ", problem, "; its picture is only cleared"));
  } else {
    Paint(camera, target, PaintPass::BeforeOpaque);
    DrawRenderers(camera, *projection, target);
    Paint(camera, target, PaintPass::AfterTransparent);
  }
  backend_->EndPicture(target);
  // A target's colour may be shown as a texture (a canvas's raw image): its GPU copy is now old.
  target.color.Changed();
}

void RenderService::DrawRenderers(const Camera& camera, const Projection& projection, RenderTarget& target) {
  struct Item {
    Renderer* renderer;
    float depth;  // of the box centre along the view
  };
  std::vector<Item> opaque, transparent;
  const Frustum frustum(projection);
  for (Renderer* r : engine_.FindObjectsOfType<Renderer>()) {
    if (!r->enabled() || !CullingMaskIncludes(camera.cullingMask, r->gameObject().layer())) continue;
    const Bounds box = r->bounds();
    if (!frustum.Intersects(box)) continue;
    const Item item{r, Dot(box.center - projection.position, projection.forward)};
    (r->transparent() ? transparent : opaque).push_back(item);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.depth > b.depth;
  });
  const RenderPass pass{camera, projection, target, *backend_};
  for (const auto* list : {&opaque, &transparent})
    for (const Item& item : *list) Engine::Guard("Draw", item.renderer, [&] { item.renderer->Draw(pass); });
}

}  // namespace lotus

#pragma once
// The engine's renderer service (Engine::Current().Service<RenderService>()): visibility every frame,
// pixels only when someone wants them, because a software frame at phone resolution is expensive.
//
// Each Render phase, in this order:
//   1. every active, enabled renderer is tested against every active, enabled camera (Renderer.h);
//   2. cameras are taken in ascending depth (ties in scene order). For each: if this frame's screen
//      picture was requested and the camera has no targetTexture, it renders into Screen(); then the
//      OnPostRender hooks of the enabled components on its object run — every frame, whether or not
//      pixels were drawn, so a component that reads pixels asks for them (RequestScreenFrame) before
//      the phase and reads Screen() in OnPostRender;
//   3. if the screen was rendered, the Overlay painters draw over it.
// Cameras with a targetTexture draw only when asked (Camera::Render, RenderCamera), except those that
// render for a canvas (Camera::rendersForCanvas): they draw into their targets, in depth order, before
// the first picture of any other camera, once per Render phase and once per picture outside it.
//
// One camera's picture (RenderCamera): clear by its clear flags (CameraClear.h); BeforeOpaque painters;
// opaque renderers front to back; transparent ones by sorting order, then back to front; then the
// AfterTransparent painters. Renderers are unlit. A camera draws the renderers whose object's layer is
// in its cullingMask and whose box meets its view; the projection follows the target's own size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Projection.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScenePainter.h"
#include "platform/core/WarnOnce.h"

namespace lotus {

class Camera;
class Engine;
class Renderer;

class RenderService {
 public:
  // Screen sides are capped here; a device that reports more gets a picture of the capped size.
  static constexpr int kMaxScreenSide = 16384;

  RenderService();
  ~RenderService();
  RenderService(const RenderService&) = delete;
  RenderService& operator=(const RenderService&) = delete;

  // The picture of the device's screen, sized to it (resized, and so cleared to black, when the
  // screen's size changes). Holds the last frame whose screen picture was requested.
  RenderTarget& Screen();
  // Asks for this frame's screen picture: made in the next Render phase (one asked for during a Render
  // phase is made in the following one).
  void RequestScreenFrame() { screenRequested_ = true; }
  bool screenFrameRequested() const { return screenRequested_; }
  // The engine frame whose Render phase last drew Screen(); 0 before the first.
  std::uint64_t screenFrame() const { return screenFrame_; }

  // Renders one camera into `target` now (see above), without overlays and without OnPostRender.
  // An empty target, or a camera that cannot render (Projection.h), is logged once and left alone.
  void RenderCamera(const Camera& camera, RenderTarget& target);
  // Draws the screen picture now, as the Render phase draws it when asked (cameras without a target in
  // depth order, then the overlay), without the cameras' OnPostRender: for a host that wants the
  // picture of a frame that did not draw one.
  void DrawScreen();
  // Runs the Overlay painters into `target`, as the screen picture does after its cameras.
  void PaintOverlay(const Camera& camera, RenderTarget& target);

  // Painters draw in the order they were added; adding one twice, or null, is ignored.
  void AddPainter(std::shared_ptr<ScenePainter> painter);
  void RemovePainter(const std::shared_ptr<ScenePainter>& painter);

  // The software rasteriser, whichever backend draws (tests count its pixels).
  Rasterizer& rasterizer() { return rasterizer_; }
  // What draws every picture: the software rasteriser unless a GPU backend was handed over. Null goes
  // back to software. Not during a Render phase or a picture.
  RenderBackend& backend() { return *backend_; }
  void LeaveThread() { backend_->LeaveThread(); }
  void SetBackend(std::unique_ptr<RenderBackend> backend);

 private:
  void RunRenderPhase();
  std::vector<Ref<Camera>> CamerasInDepthOrder() const;
  void UpdateVisibility(const std::vector<Ref<Camera>>& cameras);
  void RunPostRender(Camera& camera, bool drewScreen);
  void Paint(const Camera& camera, RenderTarget& target, PaintPass pass);
  void DrawRenderers(const Camera& camera, const Projection& projection, RenderTarget& target);
  void RenderCanvasCameras();

  Engine& engine_;
  int handler_ = 0;
  RenderTarget screen_;
  bool screenRequested_ = false;
  bool inRenderPhase_ = false;
  SceneId glyphsScene_ = 0;  // the scene whose texts the glyph cache holds (Engine::currentScene)
  bool canvasCamerasDrawn_ = false;  // in this Render phase, or in the picture being made outside one
  std::uint64_t screenFrame_ = 0;
  std::vector<std::shared_ptr<ScenePainter>> painters_;
  Rasterizer rasterizer_;
  std::unique_ptr<RenderBackend> backend_;
  WarnOnce warn_;
};

}  // namespace lotus

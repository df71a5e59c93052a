#pragma once
// The engine's UI bookkeeping (Engine::Current().Service<CanvasRegistry>()): the canvases and rects
// that have woken, held by handle so that nothing here reaches a destroyed one, and warnings that
// would otherwise repeat every frame.
//
// Reads through RectTransform are always current; at each Render phase every rect is brought up to
// date as well, so code that reads a UI object's plain Transform sees the layout of that frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/core/WarnOnce.h"

namespace lotus {

class Camera;
class Canvas;
class CanvasPainter;
class Engine;
class RectTransform;

class CanvasRegistry {
 public:
  static CanvasRegistry& Current();

  CanvasRegistry();
  CanvasRegistry(const CanvasRegistry&) = delete;
  CanvasRegistry& operator=(const CanvasRegistry&) = delete;

  // The first canvas also adds this engine's CanvasPainter to the RenderService.
  void Add(Canvas& canvas);
  void Add(RectTransform& rect);

  // Root canvases that are active and enabled, in the order they woke.
  std::vector<Canvas*> LiveRootCanvases();
  void RefreshLayout();
  // Camera::main(), looked up again only once the camera found before is no longer an active,
  // enabled camera tagged MainCamera: world-space canvases ask for it on every conversion.
  Camera* MainCamera();

  // Whether the line was written: once per key for the engine's life.
  bool WarnOnce(std::string_view key, std::string_view line) { return warnings_(key, line); }

 private:
  template <typename T>
  static void Append(std::vector<Ref<T>>& list, T& item);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<RectTransform>> rects_;
  Ref<Camera> mainCamera_;
  std::shared_ptr<CanvasPainter> painter_;
  lotus::WarnOnce warnings_;
};

}  // namespace lotus

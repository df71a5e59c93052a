#pragma once
// The engine's UI bookkeeping (Engine::Current().Service<CanvasRegistry>()): the canvases that have
// woken and the rects that are active, held by handle so that nothing here reaches a destroyed one, and
// warnings that would otherwise repeat every frame.
//
// Reads through RectTransform are always current; at each Render phase every active rect is brought up
// to date as well, so code that reads a UI object's plain Transform sees the layout of that frame. Rects
// of inactive objects wait: most of a crowded navigation view is hidden labels, and a hidden rect has
// nobody to show it to. It catches up at its next read, and at the first Render phase after it is
// active again.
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
  // A rect that became active (from its OnEnable); once is enough however often it is called. It leaves
  // the list by itself at the first Render phase at which it is inactive or gone.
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
  std::vector<Ref<RectTransform>> activeRects_;
  Ref<Camera> mainCamera_;
  std::shared_ptr<CanvasPainter> painter_;
  lotus::WarnOnce warnings_;
};

}  // namespace lotus

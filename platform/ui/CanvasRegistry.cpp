/*
 * Keeps handles to the canvases and to the rects that need layout, and refreshes those rects in
 * the engine's render phase. Canvases stay listed while inactive and are filtered when read,
 * whereas RefreshLayout drops a rect as soon as it finds it inactive, so such a rect must be added
 * again.
 */
#include "platform/ui/CanvasRegistry.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPainter.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

CanvasRegistry& CanvasRegistry::Current() { return Engine::Current().Service<CanvasRegistry>(); }

CanvasRegistry::CanvasRegistry() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->AddPhaseHandler(Phase::Render, [this] { RefreshLayout(); });
}

// Dead handles go before the list would grow, so it stays within twice the live count.
template <typename T>
void CanvasRegistry::Append(std::vector<Ref<T>>& list, T& item) {
  if (list.size() == list.capacity()) std::erase_if(list, [](const Ref<T>& r) { return r.Get() == nullptr; });
  list.emplace_back(&item);
}

void CanvasRegistry::Add(Canvas& canvas) {
  Append(canvases_, canvas);
  // Only the first canvas gets past this; a second painter would draw every canvas twice.
  if (painter_ != nullptr) return;
  painter_ = std::make_shared<CanvasPainter>(canvas.engine());
  canvas.engine().Service<RenderService>().AddPainter(painter_);
}
void CanvasRegistry::Add(RectTransform& rect) {
  // The rect carries its own id as a mark while it is listed, so a repeated Add makes no second
  // entry and needs no search.
  if (rect.listedActive_ == Ref<RectTransform>(&rect).Id()) return;
  rect.listedActive_ = Ref<RectTransform>(&rect).Id();
  activeRects_.emplace_back(&rect);
}

std::vector<Canvas*> CanvasRegistry::LiveRootCanvases() {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : canvases_)
    if (Canvas* c = ref.Get(); c != nullptr && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  return out;
}

Camera* CanvasRegistry::MainCamera() {
  Camera* c = mainCamera_.Get();
  // Checked on every call, since the remembered camera may have been disabled or retagged since;
  // only then is Camera::main() asked again.
  if (c != nullptr && c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera") return c;
  c = Camera::main();
  mainCamera_ = Ref<Camera>(c);
  return c;
}

// Order does not matter: each rect brings its parent chain up to date before itself.
void CanvasRegistry::RefreshLayout() {
  for (std::size_t i = 0; i < activeRects_.size();) {
    RectTransform* r = activeRects_[i].Get();
    if (r != nullptr && !r->IsDestroying() && r->isActiveAndEnabled()) {
      r->Refresh();
      ++i;
      continue;
    }
    // Without clearing the mark, Add would take the rect for listed and ignore it when it becomes
    // active again.
    if (r != nullptr) r->listedActive_ = 0;
    // The last entry fills the gap and `i` stays put, so the moved entry is looked at next.
    activeRects_[i] = activeRects_.back();
    activeRects_.pop_back();
  }
}

}  // namespace lotus

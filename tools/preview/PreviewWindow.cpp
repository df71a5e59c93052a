#include "tools/preview/PreviewWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace lotus::preview {

namespace {

// Copies `w` pixels of RGBA bytes into a row of the surface in its own format. X servers give 32-bit
// surfaces with red in the third byte; that case is a plain loop, several times faster than SDL's
// general conversion row by row.
void CopyRow(const Color32* from, int w, SDL_Surface* surface, int x, int y) {
  auto* to = static_cast<Uint8*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch +
             static_cast<std::size_t>(x) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    Uint32* out = reinterpret_cast<Uint32*>(to);
    for (int i = 0; i < w; ++i)
      out[i] = 0xFF000000u | Uint32{from[i].r} << 16 | Uint32{from[i].g} << 8 | Uint32{from[i].b};
    return;
  }
  SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGBA32, from, w * 4, format, to, surface->pitch);
}

void CopyPanel(const PanelImage& image, const Box& box, SDL_Surface* surface) {
  const int w = std::min(image.width(), box.w), h = std::min(image.height(), box.h);
  for (int y = 0; y < h; ++y) CopyRow(image.row(y), w, surface, box.x, box.y + y);
}

}  // namespace

WindowLayout WindowLayout::For(int windowWidth, int windowHeight) {
  WindowLayout l;
  const int viewW = std::max(windowWidth - kPanelWidth, kMinViewSide);
  const int viewH = std::max(windowHeight - kCommandHeight, kMinViewSide);
  l.view = {0, 0, viewW, viewH};
  l.panel = {viewW, 0, std::max(windowWidth - viewW, 0), viewH};
  l.command = {0, viewH, std::max(windowWidth, 0), std::max(windowHeight - viewH, 0)};
  return l;
}

bool PreviewWindow::Open(int viewWidth, int viewHeight, std::string* error) {
  // The frame is drawn on the CPU already: the X server's shared-memory picture shows it in about a
  // millisecond, where SDL's default (a GL texture, on llvmpipe without a GPU) takes several and
  // spreads over every core.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  initialised_ = true;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             viewWidth + WindowLayout::kPanelWidth, viewHeight + WindowLayout::kCommandHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (window_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, WindowLayout::kPanelWidth + 64, WindowLayout::kCommandHeight + 64);
  return true;
}

PreviewWindow::~PreviewWindow() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (initialised_) SDL_Quit();
}

WindowLayout PreviewWindow::layout() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return WindowLayout::For(w, h);
}

bool PreviewWindow::Present(const Picture& view, const PanelImage& panel, const PanelImage& command) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    Log::Error(std::string("preview: the window has no surface to draw on: ") + SDL_GetError());
    return false;
  }
  // The layout of the surface, which follows a resize only once SDL has made it anew.
  const WindowLayout l = WindowLayout::For(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int w = std::min(view.width, l.view.w), h = std::min(view.height, l.view.h);
  const std::vector<Color32> black(static_cast<std::size_t>(std::max(l.view.w, 1)), Color32{0, 0, 0, 255});
  for (int y = 0; y < l.view.h; ++y) {
    if (y < h) {
      CopyRow(&view.at(0, view.height - 1 - y), w, surface, l.view.x, l.view.y + y);
      if (w < l.view.w) CopyRow(black.data(), l.view.w - w, surface, l.view.x + w, l.view.y + y);
    } else {
      CopyRow(black.data(), l.view.w, surface, l.view.x, l.view.y + y);
    }
  }
  CopyPanel(panel, l.panel, surface);
  CopyPanel(command, l.command, surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(window_) == 0;
}

Picture PreviewWindow::Capture() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return {};
  Picture picture(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* from = static_cast<const Uint8*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
    SDL_ConvertPixels(surface->w, 1, surface->format->format, from, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                      &picture.at(0, surface->h - 1 - y), surface->w * 4);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  for (Color32& p : picture.pixels) p.a = 255;
  return picture;
}

}  // namespace lotus::preview

#pragma once
// The desktop window: the visitor's screen on the left at one window pixel per screen pixel, the side
// panel of events on the right, the command line along the bottom. Drawn into the window's own
// surface, so it needs no GPU.
#include <string>

#include "platform/media/Picture.h"
#include "tools/preview/PanelImage.h"

struct SDL_Window;

namespace lotus::preview {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;  // window pixels, origin top left
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct WindowLayout {
  static constexpr int kPanelWidth = 360;
  static constexpr int kCommandHeight = 32;
  static constexpr int kMinViewSide = 16;
  Box view, panel, command;
  // The layout of a window of that size (the view takes what the panel and the command line leave).
  static WindowLayout For(int windowWidth, int windowHeight);
};

class PreviewWindow {
 public:
  static constexpr const char* kTitle = "lotusar-preview";

  PreviewWindow() = default;
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // A resizable window whose view is `viewWidth` × `viewHeight`. False with SDL's reason in `error`.
  bool Open(int viewWidth, int viewHeight, std::string* error);
  SDL_Window* sdl() const { return window_; }
  WindowLayout layout() const;

  // `view` (rows bottom up, as the renderer makes them) into the view box, cut or padded with black
  // where the sizes differ, the panel and the command line into theirs; then shows the window. False
  // (logged once by SDL's reason) when the window's surface is not to be had.
  bool Present(const Picture& view, const PanelImage& panel, const PanelImage& command);
  // The window as last presented, rows bottom up.
  Picture Capture() const;

 private:
  SDL_Window* window_ = nullptr;
  bool initialised_ = false;
};

}  // namespace lotus::preview

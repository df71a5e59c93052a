#pragma once
// The module's own OpenGL ES 3 context through EGL, and the host's surface it presents to.
//
// Headless (tests, tools) the context lives on Mesa's surfaceless platform, or on a small pbuffer
// where the driver cannot make a context current without a surface. A host hands a native window
// (on Android an ANativeWindow); without one, a pbuffer of the given size stands in for it.
// A context can be lost (an app sent to the background) and made again: generation() changes with
// every new context, which tells its users that every name they held is gone.
// One thread at a time: it is current on the thread that last drew, until that thread lets it go
// (Release), after which another may make it current.
#include <cstdint>
#include <memory>
#include <string>

namespace lotus {

class GlesContext {
 public:
  // Null, with the reason in `error`, when EGL or an OpenGL ES 3 context is not to be had.
  static std::unique_ptr<GlesContext> Create(std::string* error);
  ~GlesContext();
  GlesContext(const GlesContext&) = delete;
  GlesContext& operator=(const GlesContext&) = delete;

  // Makes the context current on this thread; false while it is lost, or while another thread holds it.
  bool MakeCurrent();
  // Lets go of the context on this thread, if it is current here.
  void Release();
  bool lost() const;
  std::uint64_t generation() const;
  int maxTextureSize() const;
  std::string renderer() const;

  // The host's surface: a native window, or null for a pbuffer of width × height. Replaces any other.
  bool AttachSurface(void* nativeWindow, int width, int height, std::string* error);
  // The host destroyed its surface: drawing goes on off-screen.
  void DetachSurface();
  bool hasSurface() const;
  int surfaceWidth() const;
  int surfaceHeight() const;
  // Shows what was drawn into the surface's default framebuffer.
  bool SwapSurface();

  // The context is gone (its names with it); Restore makes a new one and the surface again.
  void Lose();
  bool Restore(std::string* error);

 private:
  struct State;
  explicit GlesContext(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lotus

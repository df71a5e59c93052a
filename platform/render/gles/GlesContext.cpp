#include "platform/render/gles/GlesContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>

#ifdef __ANDROID__
#include <android/native_window.h>
#endif

#include "platform/core/Log.h"

namespace lotus {

namespace {

// eglGetError returns this thread's last error and resets it, so this has to run before any other
// EGL call, clean-up included. A failed allocation (EGL_BAD_ALLOC) reads as 0x3003.
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return Cat(what, " failed (EGL error ", code, ")");
}

EGLDisplay OpenDisplay() {
  // The surfaceless platform needs no window system; elsewhere (a phone) the default display is right.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // Asked without a display, EGL lists its client extensions, or returns null where it has no such
  // list; then, as when the surfaceless display cannot be had, the default display is used.
  if (extensions != nullptr && std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY) return d;
    }
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

// The surface exists only while a context does. The window and size can outlive both: they are
// what Restore works from.
struct GlesContext::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;  // the host's, or its pbuffer stand-in
  EGLSurface idle = EGL_NO_SURFACE;     // a 1 × 1 pbuffer where surfaceless contexts are not offered
  void* window = nullptr;
  int width = 0, height = 0;
  bool surfaceless = false;
  std::uint64_t generation = 0;
  int maxTexture = 0;

  bool MakeContext(std::string* error) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
      *error = EglError("eglCreateContext (OpenGL ES 3)");
      return false;
    }
    // Counted as soon as the context exists, even if making it current then fails; the first
    // context is generation 1.
    ++generation;
    if (!Current()) {
      *error = EglError("eglMakeCurrent");
      // The error text is taken before this call, which could replace the error. Resetting the
      // handle makes lost() true, so Restore can try again.
      eglDestroyContext(display, context);
      context = EGL_NO_CONTEXT;
      return false;
    }
    // Needs the context to be current, hence after Current().
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    return true;
  }

  bool Current() {
    if (context == EGL_NO_CONTEXT) return false;
    // The attached surface comes first; without one, no surface at all where the driver allows
    // that, else the idle pbuffer.
    EGLSurface s = surface != EGL_NO_SURFACE ? surface : surfaceless ? EGL_NO_SURFACE : idle;
    // Both context and surface must match: after an attach the context may still be bound to the
    // idle pbuffer. When both do, the rebinding and the flush it can bring are spared.
    if (eglGetCurrentContext() == context && eglGetCurrentSurface(EGL_DRAW) == s) return true;
    return eglMakeCurrent(display, s, s, context) == EGL_TRUE;
  }

  // Makes the surface from `window`, or a pbuffer of width × height when that is null. The
  // previous surface must have been dropped, since its handle is overwritten; binding the new one
  // is left to Current().
  bool MakeSurface(std::string* error) {
    if (window != nullptr) {
      surface = eglCreateWindowSurface(display, config, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
    } else {
      const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
      surface = eglCreatePbufferSurface(display, config, size);
    }
    if (surface == EGL_NO_SURFACE) {
      *error = EglError(window != nullptr ? "eglCreateWindowSurface" : "eglCreatePbufferSurface");
      return false;
    }
    // A window has its own size, so the numbers the host passed are replaced by what EGL reports;
    // a pbuffer keeps the size asked for.
    if (window != nullptr) {
      eglQuerySurface(display, surface, EGL_WIDTH, &width);
      eglQuerySurface(display, surface, EGL_HEIGHT, &height);
    }
    return true;
  }

  void DropSurface() {
    if (surface == EGL_NO_SURFACE) return;
    // EGL puts off destroying a surface that is still current, which would keep the native window
    // occupied. Unbinding here leaves the thread without a context until Current() runs again.
    if (eglGetCurrentSurface(EGL_DRAW) == surface) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    surface = EGL_NO_SURFACE;
  }

  // Gives back the reference AttachSurface took. Call it after DropSurface, so that the window
  // outlives the EGL surface made on it.
  void ReleaseWindow() {
#ifdef __ANDROID__
    if (window != nullptr) ANativeWindow_release(static_cast<ANativeWindow*>(window));
#endif
    window = nullptr;
  }

  void DropContext() {
    if (context == EGL_NO_CONTEXT) return;
    // A context that is current is only marked for deletion, so it is unbound first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    context = EGL_NO_CONTEXT;
  }
};

std::unique_ptr<GlesContext> GlesContext::Create(std::string* error) {
  auto s = std::make_unique<State>();
  s->display = OpenDisplay();
  if (s->display == EGL_NO_DISPLAY || eglInitialize(s->display, nullptr, nullptr) != EGL_TRUE) {
    *error = EglError("eglInitialize");
    return nullptr;
  }
  if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
    *error = EglError("eglBindAPI");
    eglTerminate(s->display);
    return nullptr;
  }
  // A phone's window needs a configuration that windows take; a headless display may offer pbuffers only.
  EGLint count = 0;
  // The surface type is a mask whose bits must all be offered: the first round asks for windows
  // and pbuffers together, the second settles for pbuffers.
  for (const EGLint surfaces : {EGL_PBUFFER_BIT | EGL_WINDOW_BIT, EGL_PBUFFER_BIT}) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, surfaces, EGL_RED_SIZE, 8,
                             EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    if (eglChooseConfig(s->display, wanted, &s->config, 1, &count) == EGL_TRUE && count > 0) break;
    // Keeps a count from a failed round from passing the check below.
    count = 0;
  }
  if (count < 1) {
    *error = "no EGL configuration offers OpenGL ES 3 with 8-bit RGBA";
    eglTerminate(s->display);
    return nullptr;
  }
  const char* extensions = eglQueryString(s->display, EGL_EXTENSIONS);
  s->surfaceless = extensions != nullptr && std::string(extensions).find("EGL_KHR_surfaceless_context") != std::string::npos;
  // Has to exist before MakeContext, which binds the context at once and has no other surface to
  // bind it to here.
  if (!s->surfaceless) {
    const EGLint one[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    s->idle = eglCreatePbufferSurface(s->display, s->config, one);
  }
  if (!s->MakeContext(error)) {
    if (s->idle != EGL_NO_SURFACE) eglDestroySurface(s->display, s->idle);
    eglTerminate(s->display);
    return nullptr;
  }
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<GlesContext>(new GlesContext(std::move(s)));
}

GlesContext::GlesContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Needs this order: the surface goes before its window, and the idle pbuffer after the context
// that may be bound to it.
GlesContext::~GlesContext() {
  state_->DropSurface();
  state_->ReleaseWindow();
  state_->DropContext();
  if (state_->idle != EGL_NO_SURFACE) eglDestroySurface(state_->display, state_->idle);
  // The display is shared by every context of the process (EGL counts no references): left
  // initialised, so another module's context stays usable.
  eglReleaseThread();
}

bool GlesContext::MakeCurrent() { return state_->Current(); }
void GlesContext::Release() {
  if (state_->context != EGL_NO_CONTEXT && eglGetCurrentContext() == state_->context)
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
bool GlesContext::lost() const { return state_->context == EGL_NO_CONTEXT; }
std::uint64_t GlesContext::generation() const { return state_->generation; }
int GlesContext::maxTextureSize() const { return state_->maxTexture; }

std::string GlesContext::renderer() const {
  // glGetString answers only with a current context, so asking for the name may bind this one to
  // the calling thread.
  if (!state_->Current()) return "none";
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r != nullptr ? r : "unknown";
}

bool GlesContext::AttachSurface(void* nativeWindow, int width, int height, std::string* error) {
  // Only a pbuffer needs a size from the caller. This is checked before anything is dropped, so a
  // refused call, say null with 0 x 480, leaves the present surface in place.
  if (nativeWindow == nullptr && (width <= 0 || height <= 0)) {
    *error = Cat("a surface of ", width, " x ", height, " has nothing to show");
    return false;
  }
  state_->DropSurface();
  state_->ReleaseWindow();
  state_->window = nativeWindow;
#ifdef __ANDROID__
  // Ours until the host says the surface is gone, whatever the host does with its own reference.
  if (nativeWindow != nullptr) ANativeWindow_acquire(static_cast<ANativeWindow*>(nativeWindow));
#endif
  state_->width = width;
  state_->height = height;
  if (lost()) return true;  // made when the context comes back
  if (!state_->MakeSurface(error)) {
    // The old surface is already gone; forgetting window and size as well keeps a later Restore
    // from trying the same surface again.
    state_->ReleaseWindow();
    state_->width = state_->height = 0;
    return false;
  }
  return true;
}

void GlesContext::DetachSurface() {
  state_->DropSurface();
  state_->ReleaseWindow();
  // With the window null and the width 0, Restore sees that there is no surface to bring back.
  state_->width = state_->height = 0;
}

bool GlesContext::hasSurface() const { return state_->surface != EGL_NO_SURFACE; }
int GlesContext::surfaceWidth() const { return state_->width; }
int GlesContext::surfaceHeight() const { return state_->height; }

bool GlesContext::SwapSurface() {
  // The surface may be attached but not yet bound, so it is bound before the swap.
  if (!hasSurface() || !state_->Current()) return false;
  return eglSwapBuffers(state_->display, state_->surface) == EGL_TRUE;
}

// Surface first, while the context it may be bound with still exists. Window, size and the idle
// pbuffer stay for Restore.
void GlesContext::Lose() {
  state_->DropSurface();
  state_->DropContext();
}

bool GlesContext::Restore(std::string* error) {
  if (!lost()) return true;
  if (!state_->MakeContext(error)) return false;
  // A pbuffer has no window, so its width tells that one was attached, also when that happened
  // while the context was lost.
  const bool hadSurface = state_->window != nullptr || state_->width > 0;
  if (hadSurface && !state_->MakeSurface(error)) {
    Log::Warning(Cat("GL context back, but not its surface: ", *error));
    state_->ReleaseWindow();
    state_->width = state_->height = 0;
  }
  // MakeContext bound the context before the surface existed; this moves it onto the new one. A
  // surface that could not be made does not fail the call: it returns true if the context can be
  // bound off-screen, though `error` has been filled.
  return state_->Current();
}

}  // namespace lotus

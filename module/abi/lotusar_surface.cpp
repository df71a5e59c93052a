// The C interface's GPU renderer and host surface calls. Each runs between two frames, whatever thread
// it comes from: the GL context is then not in use, and the frame after sees the change whole.
#include <memory>
#include <string>

#include "lotusar/lotusar.h"
#include "module/Module.h"
#include "module/RendererChoice.h"
#include "module/abi/ModuleHandles.h"
#include "platform/core/Log.h"
#include "platform/render/gles/GlesBackend.h"

#ifdef __ANDROID__
#include <android/native_window.h>
#endif

namespace {

using lotus::GlesBackend;
using lotus::Module;

// Runs `f` between frames; LOTUSAR_ERR_REENTRANT from inside a frame, which would wait for itself.
template <typename F>
int BetweenFrames(Module& module, const char* call, F&& f) {
  int result = LOTUSAR_ERR_FAILED;
  if (!module.BetweenFrames([&] { result = f(); })) {
    lotus::Log::Warning(lotus::Cat(call, ": refused from inside a frame (an event's callback); call it between frames"));
    return LOTUSAR_ERR_REENTRANT;
  }
  return result;
}

// The GPU backend of the module, or an error code when there is none.
template <typename F>
int WithGpu(lotusar_module handle, const char* call, F&& f) {
  std::shared_ptr<Module> module = lotus::FindModule(handle);
  if (!module) return LOTUSAR_ERR_INVALID_MODULE;
  return BetweenFrames(*module, call, [&] {
    GlesBackend* gpu = lotus::GpuBackendOf(module->engine());
    if (gpu == nullptr) {
      lotus::Log::Warning(lotus::Cat(call, ": the module draws in software (lotusar_set_renderer \"gles\" first)"));
      return LOTUSAR_ERR_FAILED;
    }
    return f(*gpu);
  });
}

}  // namespace

extern "C" {

int lotusar_set_renderer(lotusar_module module, const char* renderer) {
  if (renderer == nullptr) return LOTUSAR_ERR_INVALID_ARGUMENT;
  const std::string name = renderer;
  if (name != "software" && name != "gles") {
    lotus::Log::Warning(lotus::Cat("lotusar_set_renderer: \"", name, "\" is not software or gles"));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  std::shared_ptr<Module> m = lotus::FindModule(module);
  if (!m) return LOTUSAR_ERR_INVALID_MODULE;
  std::string error;
  return BetweenFrames(*m, "lotusar_set_renderer",
                       [&] { return lotus::UseRenderer(m->engine(), name, &error) ? LOTUSAR_OK : LOTUSAR_ERR_FAILED; });
}

int lotusar_set_surface(lotusar_module module, void* native_window, int32_t width, int32_t height) {
  // A window tells its own size; an off-screen stand-in needs one the GPU can make.
  if (native_window == nullptr && (width < 1 || height < 1 || width > 16384 || height > 16384)) {
    lotus::Log::Warning(lotus::Cat("lotusar_set_surface: an off-screen surface of ", width, " x ", height,
                                   " is refused (sides from 1 to 16384)"));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  return WithGpu(module, "lotusar_set_surface", [&](GlesBackend& gpu) {
    std::string error;
    if (!gpu.context().AttachSurface(native_window, width, height, &error)) {
      lotus::Log::Error(lotus::Cat("lotusar_set_surface: ", error, "; pictures stay off-screen"));
      return LOTUSAR_ERR_FAILED;
    }
    return LOTUSAR_OK;
  });
}

int lotusar_surface_destroyed(lotusar_module module) {
  return WithGpu(module, "lotusar_surface_destroyed", [](GlesBackend& gpu) {
    gpu.context().DetachSurface();
    return LOTUSAR_OK;
  });
}

int lotusar_context_lost(lotusar_module module) {
  return WithGpu(module, "lotusar_context_lost", [](GlesBackend& gpu) {
    gpu.context().Lose();
    lotus::Log::Info("GL context lost: pictures are drawn in software until it is back");
    return LOTUSAR_OK;
  });
}

int lotusar_context_restored(lotusar_module module) {
  return WithGpu(module, "lotusar_context_restored", [](GlesBackend& gpu) {
    std::string error;
    if (!gpu.context().Restore(&error)) {
      lotus::Log::Error(lotus::Cat("lotusar_context_restored: no new GL context (", error, "); drawing stays in software"));
      return LOTUSAR_ERR_FAILED;
    }
    return LOTUSAR_OK;
  });
}

}  // extern "C"

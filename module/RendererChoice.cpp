/*
 * Switches an engine's RenderService between software and GPU drawing; the GPU backend is fully
 * created before it is installed, so a failed attempt leaves the current backend in place.
 */
#include "module/RendererChoice.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderService.h"
#include "platform/render/gles/GlesBackend.h"

namespace lotus {

bool UseRenderer(Engine& engine, std::string_view name, std::string* error) {
  EngineScope scope(engine);
  RenderService& render = engine.Service<RenderService>();
  if (name == "software") {
    render.SetBackend(nullptr);
    return true;
  }
  if (name != "gles") {
    *error = Cat("unknown renderer \"", name, "\" (software or gles)");
    Log::Error(*error);
    return false;
  }
  // An engine already on the GPU keeps its backend; no second context is made.
  if (GpuBackendOf(engine) != nullptr) return true;
  std::shared_ptr<GlesContext> context = GlesContext::Create(error);
  std::unique_ptr<GlesBackend> backend = context ? GlesBackend::Create(context, error) : nullptr;
  if (backend == nullptr) {
    Log::Error(Cat("the GPU renderer is not available (", *error, "); pictures stay with the software renderer"));
    return false;
  }
  Log::Info(Cat("pictures are drawn by the GPU: ", context->renderer()));
  render.SetBackend(std::move(backend));
  return true;
}

GlesBackend* GpuBackendOf(Engine& engine) {
  EngineScope scope(engine);
  // The cast gives null for a backend of another type, which callers read as software.
  return dynamic_cast<GlesBackend*>(&engine.Service<RenderService>().backend());
}

}  // namespace lotus

#pragma once
// Which backend draws a module's pictures: "software" (the default: the same pixels on every machine)
// or "gles" (the GPU through OpenGL ES 3). A GPU that cannot be had, or whose driver refuses the
// backend's shaders, leaves the module on software, with the reason logged and returned.
#include <string>
#include <string_view>

namespace lotus {

class Engine;
class GlesBackend;

bool UseRenderer(Engine& engine, std::string_view name, std::string* error);
// The engine's GPU backend; null while software draws.
GlesBackend* GpuBackendOf(Engine& engine);

}  // namespace lotus
